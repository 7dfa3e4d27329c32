// The workpiece status screen: pick a workpiece and one of its four status
// fields and see the workpiece's OK and present bits and the setup line of
// the selected pair of fields. Its one group box covers the upper and the
// lower area and holds the outputs itself.
#pragma once

#include <QGroupBox>
#include <QObject>

#include "ui/app_state.h"
#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/widgets/dbl_click_widgets.h"
#include "ui/widgets/live_mark.h"
#include "ui/widgets/picture.h"
#include "ui/widgets/string_grid.h"

namespace tavrino {

class WorkpieceStatusScreen : public QObject, public Screen {
    Q_OBJECT

public:
    // Builds the group box, hidden, in the window's client area.
    WorkpieceStatusScreen(QWidget* client, AppState& state, ScreenHost& host);

    void ButtonStatusClick();

    std::vector<QWidget*> Groups() const override;
    std::vector<BlinkingPicture> BlinkingPictures() const override;
    // Fills the "io" field of every workpiece whose OK bit is 1 and its
    // "vorh." field where its present bit is 1, and lights the lamps of the
    // selected workpiece.
    void ShowLive(const LiveValues* live) override;

    QGroupBox* GroupBoxStatus;
    StringGrid* StringGrid11; // the workpiece names; its row follows StringGrid10
    StringGrid* StringGrid10; // nio / io / n. vorh / vorh.; its cell is the selection
    Picture* Image6;
    Picture* Image7; // the bar under the present pair, over Image6
    Picture* Image5;
    Picture* ImageStatus; // lies over Image5 and blinks
    DblClickEdit* EditStatusIO;
    DblClickEdit* EditStatusVorh;
    LiveLamp* LampStatusIO;   // the bit of EditStatusIO, at its left
    LiveLamp* LampStatusVorh; // the bit of EditStatusVorh, at its right
    DblClickLabel* Label35;
    DblClickEdit* EditERstatus;

private:
    void ConnectHandlers();

    void StringGrid10Click();
    void StringGrid11Click();
    void StringGrid10DblClick();
    void EditStatusIODblClick();
    void EditStatusVorhDblClick();
    void EditERstatusDblClick();

    AppState& m_state;
    ScreenHost& m_host;
};

} // namespace tavrino
