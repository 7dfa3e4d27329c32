// The setup screens: pick a function group, a function and a side, and see
// the addresses of its end position, release arrow and group pointer and its
// setup line. One pair of group boxes serves setup screen 1 and setup
// screen 2, which differ only in their constants.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <array>

#include "core/screen_addresses.h"
#include "ui/app_state.h"
#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/widgets/dbl_click_widgets.h"
#include "ui/widgets/live_mark.h"
#include "ui/widgets/picture.h"
#include "ui/widgets/radio_button.h"
#include "ui/widgets/string_grid.h"

namespace tavrino {

class SetupScreen : public QObject, public Screen {
    Q_OBJECT

public:
    // Builds the group boxes, hidden, in the window's client area. `dataER`
    // is the hidden table of movement numbers.
    SetupScreen(QWidget* client, AppState& state, ScreenHost& host, const StringGrid& dataER);

    void ButtonEinrichtBild1Click();
    void ButtonEinrichtBild2Click();

    std::vector<QWidget*> Groups() const override;
    std::vector<BlinkingPicture> BlinkingPictures() const override;
    // Empties the two read-only outputs, whichever screen opens next.
    void AllGroupsHidden() override;
    // The three bits of the selection beside their fields, the setup-line
    // word beside the setup line, and the end positions of the selected
    // group in the side grid.
    void ShowLive(const LiveValues* live) override;

    // The bit of the selected function and side, counted from the area bases.
    int CurrentBitOffset() const
    {
        return m_currentBitOffset;
    }

    QGroupBox* GroupEinrichtBild1;
    QGroupBox* GroupBoxAusgabe1;
    QGroupBox* GroupBox1;

    std::array<RadioButton*, kFunctionGroups> RadioButtons{};
    StringGrid* StringGrid1;
    StringGrid* StringGrid2;
    StringGrid* StringGrid3;

    DblClickEdit* EditZeigerGruppe;
    DblClickEdit* EditPfeile;
    DblClickEdit* EditAusgabe1;
    DblClickEdit* EditERzeile;
    DblClickLabel* Label17;

    Picture* ImageZeigerGruppe1;
    Picture* ImagePfeile;
    Picture* ImageEndlage;

    QLabel* LabelFunktion;
    QLabel* LabelEndlage;

    // The live marks, hidden offline.
    LiveLamp* GroupPointerLamp;
    LiveLamp* ReleaseArrowLamp;
    LiveLamp* EndPositionLamp;
    LiveValueLabel* SetupLineWordValue;

private:
    void BuildSelection(QWidget* client);
    void BuildOutput(QWidget* client);
    void BuildDebug(QWidget* client);
    void BuildLiveMarks();
    void ConnectHandlers();

    void Open(const SetupScreenConfig& config);
    void RadioButtonClick(int number);
    void StringGrid1Click();
    void StringGrid2Click();
    void StringGrid3Click();
    void StringGrid1DblClick();
    void StringGrid3DblClick();
    void EditZeigerGruppeDblClick();
    void EditAusgabe1DblClick();
    void EditPfeileDblClick();
    void EditERzeileDblClick();

    void FillMovementTexts();
    void ShowEndPositionAndArrow();
    void ShowSetupLine();

    AppState& m_state;
    ScreenHost& m_host;
    const StringGrid& m_dataER;
    // The column of the hidden movement table that holds group 1 of the
    // screen opened last.
    int m_groupColumnOffset = 0;
    int m_currentGroup = 0;
    int m_currentBitOffset = 0;
};

} // namespace tavrino
