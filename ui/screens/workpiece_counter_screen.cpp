#include "workpiece_counter_screen.h"

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kLinesLeft = 16;
constexpr int kFirstLineTop = 28;
constexpr int kLinePitch = 20;

// The lines of the screen, in the order of the counter table.
enum Line : std::size_t {
    kTotal,
    kTotalNok,
    kDayTotal,
    kDayNok,
    kResetTotal,
    kResetDay,
    kResetShift,
};

const CounterEntry& Counter(Line line)
{
    return kCounterEntries[WorkpieceCounterScreen::kLines[line].counter];
}

// Copies the entry's own address, never the caption that shows it.
QString Address(Line line)
{
    return Text(s7::AddressText(Counter(line).address));
}

DblClickLabel* MakeCounterLine(QWidget* box, Line line, int row)
{
    const WorkpieceCounterScreen::CounterLine& shown = WorkpieceCounterScreen::kLines[line];
    const QString caption =
        Text(std::string(Counter(line).name)) + QString::fromUtf8(shown.separator) + Address(line);
    return MakeLabel<DblClickLabel>(box, shown.objectName, caption, kLinesLeft,
                                    kFirstLineTop + kLinePitch * row, true);
}

} // namespace

// The captions line the addresses up as the old screen did, with blanks.
const std::array<WorkpieceCounterScreen::CounterLine, 7> WorkpieceCounterScreen::kLines{{
    {"LabelGesamtzaehler", 0, ":   "},
    {"Label18", 1, ":               "},
    {"Label19", 2, ":            "},
    {"Label20", 3, "                  "},
    {"Label22", 4, ":    "},
    {"Label23", 5, ":      "},
    {"Label24", 6, ":    "},
}};

WorkpieceCounterScreen::WorkpieceCounterScreen(QWidget* client, ScreenHost& host)
    : QObject(client), m_host(host)
{
    GroupBoxWerkstueckzaehler = MakeGroupBox(client, "GroupBoxWerkstueckzaehler",
                                             QStringLiteral("Werkstückzähler"), {8, 8, 513, 329});
    QWidget* box = GroupBoxWerkstueckzaehler;

    LabelGesamtzaehler = MakeCounterLine(box, kTotal, 0);
    Label18 = MakeCounterLine(box, kTotalNok, 1);
    Label19 = MakeCounterLine(box, kDayTotal, 2);
    Label20 = MakeCounterLine(box, kDayNok, 3);
    // Two empty lines, then the resets under their heading.
    Label36 = MakeLabel(box, "Label36", QStringLiteral("(An die KST:)"), kLinesLeft,
                        kFirstLineTop + kLinePitch * 6);
    QFont underlined;
    underlined.setUnderline(true);
    Label36->setFont(underlined);
    Label36->adjustSize();
    Label22 = MakeCounterLine(box, kResetTotal, 7);
    Label23 = MakeCounterLine(box, kResetDay, 8);
    Label24 = MakeCounterLine(box, kResetShift, 9);

    ConnectHandlers();
}

void WorkpieceCounterScreen::ConnectHandlers()
{
    using Screen = WorkpieceCounterScreen;
    ConnectHandler(m_host, LabelGesamtzaehler, &DblClickLabel::DblClick, this,
                   &Screen::LabelGesamtzaehlerDblClick);
    ConnectHandler(m_host, Label18, &DblClickLabel::DblClick, this, &Screen::Label18DblClick);
    ConnectHandler(m_host, Label19, &DblClickLabel::DblClick, this, &Screen::Label19DblClick);
    ConnectHandler(m_host, Label20, &DblClickLabel::DblClick, this, &Screen::Label20DblClick);
    ConnectHandler(m_host, Label22, &DblClickLabel::DblClick, this, &Screen::Label22DblClick);
    ConnectHandler(m_host, Label23, &DblClickLabel::DblClick, this, &Screen::Label23DblClick);
    ConnectHandler(m_host, Label24, &DblClickLabel::DblClick, this, &Screen::Label24DblClick);
}

std::vector<QWidget*> WorkpieceCounterScreen::Groups() const
{
    return {GroupBoxWerkstueckzaehler};
}

void WorkpieceCounterScreen::ButtonWerkstueckzaehlerClick()
{
    m_host.HideAllGroups();
    GroupBoxWerkstueckzaehler->show();
}

void WorkpieceCounterScreen::LabelGesamtzaehlerDblClick()
{
    m_host.CopyToClipboard(Address(kTotal));
}

void WorkpieceCounterScreen::Label18DblClick()
{
    m_host.CopyToClipboard(Address(kTotalNok));
}

void WorkpieceCounterScreen::Label19DblClick()
{
    m_host.CopyToClipboard(Address(kDayTotal));
}

void WorkpieceCounterScreen::Label20DblClick()
{
    m_host.CopyToClipboard(Address(kDayNok));
}

void WorkpieceCounterScreen::Label22DblClick()
{
    m_host.CopyToClipboard(Address(kResetTotal));
}

void WorkpieceCounterScreen::Label23DblClick()
{
    m_host.CopyToClipboard(Address(kResetDay));
}

void WorkpieceCounterScreen::Label24DblClick()
{
    m_host.CopyToClipboard(Address(kResetShift));
}

} // namespace tavrino
