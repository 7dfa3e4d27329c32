#include "workpiece_counter_screen.h"

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kLinesLeft = 16;
constexpr int kFirstLineTop = 28;
constexpr int kLinePitch = 20;

// The entries of the counter table, in the order of the lines.
enum Entry : std::size_t {
    kTotal,
    kTotalNok,
    kDayTotal,
    kDayNok,
    kResetTotal,
    kResetDay,
    kResetShift,
};

// Copies the entry's own address, never the caption that shows it.
QString Address(Entry entry)
{
    return QString::fromUtf8(kCounterEntries[entry].address);
}

DblClickLabel* MakeCounterLine(QWidget* box, Entry entry, int line)
{
    const CounterEntry& e = kCounterEntries[entry];
    const QByteArray name(e.objectName.data(), static_cast<qsizetype>(e.objectName.size()));
    return MakeLabel<DblClickLabel>(box, name.constData(), QString::fromUtf8(e.caption), kLinesLeft,
                                    kFirstLineTop + kLinePitch * line, true);
}

} // namespace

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
