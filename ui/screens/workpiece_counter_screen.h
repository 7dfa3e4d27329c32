// The workpiece counters screen: the fixed places of the workpiece counters
// and of the bits that reset them. A double-click on a line copies its
// address alone. Nothing is selected or computed here.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <array>
#include <cstddef>

#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/widgets/dbl_click_widgets.h"
#include "ui/widgets/live_mark.h"

namespace tavrino {

class WorkpieceCounterScreen : public QObject, public Screen {
    Q_OBJECT

public:
    // A line of the screen: its label, the counter of the catalogue's
    // counter table that it shows, what stands between the counter's name
    // and its address in the caption, and its row on the screen.
    struct CounterLine {
        const char* objectName;
        std::size_t counter;
        const char* separator;
        int row;
    };
    static const std::array<CounterLine, 7> kLines;

    // Builds the group box, hidden, in the window's client area.
    WorkpieceCounterScreen(QWidget* client, ScreenHost& host);

    void ButtonWerkstueckzaehlerClick();

    std::vector<QWidget*> Groups() const override;
    // Each counter's value and each reset bit, beside its line.
    void ShowLive(const LiveValues* live) override;

    QGroupBox* GroupBoxWerkstueckzaehler;
    // LabelGesamtzaehler, Label18, Label19, Label20, Label22, Label23 and
    // Label24, in the order of kLines.
    std::array<DblClickLabel*, 7> CounterLabels{};
    QLabel* Label36; // the heading of the reset lines
    // In the order of kLines: a value for a counter, a lamp for a reset bit;
    // null where the line has the other kind.
    std::array<LiveValueLabel*, 7> CounterValues{};
    std::array<LiveLamp*, 7> ResetLamps{};

private:
    // A double-click on any line copies that line's address.
    void CounterLabelDblClick(std::size_t line);

    ScreenHost& m_host;
};

} // namespace tavrino
