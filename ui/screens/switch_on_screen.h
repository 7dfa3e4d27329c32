// The switch-on conditions screen: 48 conditions in three groups of
// sixteen, each with a state '-' and a state '+' bit, and the setup line of
// the selected condition. Three grids side by side show the states and the
// numbers; whichever of them the user clicks, all three end on that row.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <array>

#include "ui/app_state.h"
#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/widgets/dbl_click_widgets.h"
#include "ui/widgets/live_mark.h"
#include "ui/widgets/radio_button.h"
#include "ui/widgets/string_grid.h"

namespace tavrino {

class SwitchOnScreen : public QObject, public Screen {
    Q_OBJECT

public:
    static constexpr int kGroups = 3;
    static constexpr int kRowsPerGroup = 16;

    // Builds the group boxes, hidden, in the window's client area. `dataEB`
    // is the hidden table of the switch-on conditions.
    SwitchOnScreen(QWidget* client, AppState& state, ScreenHost& host, const StringGrid& dataEB);

    void ButtonEinschaltClick();

    std::vector<QWidget*> Groups() const override;
    // Fills the state cells of the shown group whose bit is 1 and lights
    // the lamps of the selected condition.
    void ShowLive(const LiveValues* live) override;

    // The index of the marked group's first condition.
    int SwitchOnGroupOffset() const
    {
        return m_switchOnGroupOffset;
    }

    QGroupBox* GroupBoxEinschalt;
    QGroupBox* GroupBoxAusgabeEinschalt;

    std::array<RadioButton*, kGroups> RadioButtons{}; // RadioButton36 to RadioButton38
    std::array<QLabel*, kRowsPerGroup> RowLabels{};   // LabelEB1 to LabelEB16
    StringGrid* StringGrid5;                          // state '-'
    StringGrid* StringGrid6;                          // the condition numbers
    StringGrid* StringGrid7;                          // state '+'

    DblClickEdit* EditEBli;
    DblClickEdit* EditEBre;
    LiveLamp* LampEBli; // the bit of EditEBli
    LiveLamp* LampEBre; // the bit of EditEBre
    DblClickLabel* Label25;
    DblClickEdit* EditERzeileEinschalt;

private:
    void BuildSelection(QWidget* client);
    void BuildOutput(QWidget* client);
    void ConnectHandlers();

    void RadioButtonClick(int group);
    void StringGrid5Click();
    void StringGrid6Click();
    void StringGrid7Click();
    void EditEBliDblClick();
    void StringGrid5DblClick();
    void EditEBreDblClick();
    void StringGrid7DblClick();
    void EditERzeileEinschaltDblClick();

    AppState& m_state;
    ScreenHost& m_host;
    const StringGrid& m_dataEB;
    int m_switchOnGroupOffset = 0;
};

} // namespace tavrino
