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

namespace tavrino {

class WorkpieceCounterScreen : public QObject, public Screen {
    Q_OBJECT

public:
    // A line of the screen: its label, the counter of the catalogue's
    // counter table that it shows, and what stands between the counter's
    // name and its address in the caption.
    struct CounterLine {
        const char* objectName;
        std::size_t counter;
        const char* separator;
    };
    static const std::array<CounterLine, 7> kLines;

    // Builds the group box, hidden, in the window's client area.
    WorkpieceCounterScreen(QWidget* client, ScreenHost& host);

    void ButtonWerkstueckzaehlerClick();

    std::vector<QWidget*> Groups() const override;

    QGroupBox* GroupBoxWerkstueckzaehler;
    DblClickLabel* LabelGesamtzaehler;
    DblClickLabel* Label18;
    DblClickLabel* Label19;
    DblClickLabel* Label20;
    QLabel* Label36; // the heading of the reset lines
    DblClickLabel* Label22;
    DblClickLabel* Label23;
    DblClickLabel* Label24;

private:
    void ConnectHandlers();

    void LabelGesamtzaehlerDblClick();
    void Label18DblClick();
    void Label19DblClick();
    void Label20DblClick();
    void Label22DblClick();
    void Label23DblClick();
    void Label24DblClick();

    ScreenHost& m_host;
};

} // namespace tavrino
