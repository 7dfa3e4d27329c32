#include "workpiece_counter_screen.h"

#include <algorithm>

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kLinesLeft = 16;
constexpr int kFirstLineTop = 28;
constexpr int kLinePitch = 20;
constexpr int kMarkColumnGap = 8;

// The first of the reset lines, which stand under their own heading.
constexpr std::size_t kFirstResetLine = 4;

const CounterEntry& Counter(std::size_t line)
{
    return kCounterEntries[WorkpieceCounterScreen::kLines[line].counter];
}

// Copies the entry's own address, never the caption that shows it.
QString Address(std::size_t line)
{
    return Text(s7::AddressText(Counter(line).address));
}

DblClickLabel* MakeCounterLine(QWidget* box, std::size_t line)
{
    const WorkpieceCounterScreen::CounterLine& shown = WorkpieceCounterScreen::kLines[line];
    const QString caption =
        Text(std::string(Counter(line).name)) + QString::fromUtf8(shown.separator) + Address(line);
    return MakeLabel<DblClickLabel>(box, shown.objectName, caption, kLinesLeft,
                                    kFirstLineTop + kLinePitch * shown.row, true);
}

} // namespace

// The captions line the addresses up as the old screen did, with blanks;
// two empty rows and the heading stand before the resets.
const std::array<WorkpieceCounterScreen::CounterLine, 7> WorkpieceCounterScreen::kLines{{
    {"LabelGesamtzaehler", 0, ":   ", 0},
    {"Label18", 1, ":               ", 1},
    {"Label19", 2, ":            ", 2},
    {"Label20", 3, "                  ", 3},
    {"Label22", 4, ":    ", 7},
    {"Label23", 5, ":      ", 8},
    {"Label24", 6, ":    ", 9},
}};

WorkpieceCounterScreen::WorkpieceCounterScreen(QWidget* client, ScreenHost& host)
    : QObject(client), m_host(host)
{
    GroupBoxWerkstueckzaehler = MakeGroupBox(client, "GroupBoxWerkstueckzaehler",
                                             QStringLiteral("Werkstückzähler"), {8, 8, 513, 329});
    QWidget* box = GroupBoxWerkstueckzaehler;

    for (std::size_t line = 0; line < kLines.size(); ++line) {
        if (line == kFirstResetLine) {
            Label36 = MakeLabel(box, "Label36", QStringLiteral("(An die KST:)"), kLinesLeft,
                                kFirstLineTop + kLinePitch * (kLines[line].row - 1));
            QFont underlined;
            underlined.setUnderline(true);
            Label36->setFont(underlined);
            Label36->adjustSize();
        }
        CounterLabels[line] = MakeCounterLine(box, line);
        ConnectHandler(m_host, CounterLabels[line], &DblClickLabel::DblClick, this,
                       [this, line] { CounterLabelDblClick(line); });
    }

    // The marks stand in one column right of the longest caption, a little
    // apart, so that a value is not read as part of the address before it.
    int left = 0;
    for (const DblClickLabel* label : CounterLabels) {
        left = std::max(left, BesideRight(*label) + kMarkColumnGap);
    }
    for (std::size_t line = 0; line < kLines.size(); ++line) {
        QWidget* mark = nullptr;
        if (Counter(line).address.width == s7::Width::Bit) {
            mark = ResetLamps[line] = new LiveLamp(box);
        } else {
            // Wide enough for a double word's ten digits.
            mark = CounterValues[line] = new LiveValueLabel(box);
            mark->resize(100, CounterLabels[line]->height());
        }
        mark->setObjectName(CounterLabels[line]->objectName() + QStringLiteral("Live"));
        PlaceMark(*mark, *CounterLabels[line], left);
    }
}

std::vector<QWidget*> WorkpieceCounterScreen::Groups() const
{
    return {GroupBoxWerkstueckzaehler};
}

void WorkpieceCounterScreen::ShowLive(const LiveValues* live)
{
    for (std::size_t line = 0; line < kLines.size(); ++line) {
        const s7::DataAddress& address = Counter(line).address;
        if (ResetLamps[line] != nullptr) {
            ResetLamps[line]->ShowBit(live, address);
            continue;
        }
        CounterValues[line]->SetValue(live != nullptr && live->Holds(address)
                                          ? std::optional(QString::number(live->Value(address)))
                                          : std::nullopt);
    }
}

void WorkpieceCounterScreen::ButtonWerkstueckzaehlerClick()
{
    m_host.HideAllGroups();
    GroupBoxWerkstueckzaehler->show();
}

void WorkpieceCounterScreen::CounterLabelDblClick(std::size_t line)
{
    m_host.CopyToClipboard(Address(line));
}

} // namespace tavrino
