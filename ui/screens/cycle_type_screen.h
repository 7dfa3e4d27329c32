// The cycle types screen: pick one of the eight cycle types and see the bit
// that carries it and its setup line. The screen has no output box; the
// address and the setup line stand inside its group box.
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
#include "ui/widgets/string_grid.h"

namespace tavrino {

class CycleTypeScreen : public QObject, public Screen {
    Q_OBJECT

public:
    // Builds the group box, hidden, in the window's client area.
    CycleTypeScreen(QWidget* client, AppState& state, ScreenHost& host);

    void ButtonTaktartClick();

    std::vector<QWidget*> Groups() const override;
    std::vector<BlinkingPicture> BlinkingPictures() const override;
    // Fills the "Ein" cell of every cycle type whose bit is 1 and lights the
    // lamp of the selected one.
    void ShowLive(const LiveValues* live) override;

    QGroupBox* GroupBoxTaktarten;
    std::array<QLabel*, kCycleTypeCount> RowLabels{}; // Label26 to Label33
    StringGrid* StringGrid8;                          // the cycle type names; its row is the selection
    StringGrid* StringGrid9;                          // "Aus" / "Ein"; its row follows StringGrid8
    Picture* Image4;
    Picture* ImageEinschalt; // lies over Image4 and blinks
    DblClickEdit* EditTaktart;
    LiveLamp* LampTaktart; // the bit of the selected cycle type
    DblClickLabel* Label34;
    DblClickEdit* EditERzeileTaktart;

private:
    void ConnectHandlers();

    void StringGrid8Click();
    void StringGrid9Click();
    void StringGrid8DblClick();
    void StringGrid9DblClick();
    void EditTaktartDblClick();
    void EditERzeileTaktartDblClick();

    AppState& m_state;
    ScreenHost& m_host;
};

} // namespace tavrino
