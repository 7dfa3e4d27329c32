// The fault and message texts screen: the text numbers sixteen at a time,
// and the bit of the selected number. The fault view and the message view
// share the group boxes, the list and the output edit; the view opened last
// decides which base the address is computed from.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QObject>
#include <array>

#include "ui/app_state.h"
#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/widgets/dbl_click_widgets.h"
#include "ui/widgets/live_mark.h"
#include "ui/widgets/picture.h"
#include "ui/widgets/radio_button.h"
#include "ui/widgets/string_grid.h"

namespace tavrino {

class FaultMessageScreen : public QObject, public Screen {
    Q_OBJECT

public:
    static constexpr int kBlocks = 16;
    static constexpr int kRowsPerBlock = 16;
    // The message view offers the first two blocks only (messages 1 to 32).
    static constexpr int kMessageBlocks = 2;

    // Builds the group boxes, hidden, in the window's client area. `dataStMe`
    // is the hidden table of fault and message numbers and texts.
    FaultMessageScreen(QWidget* client, AppState& state, ScreenHost& host, const StringGrid& dataStMe);

    void ButtonStoerungenClick();
    void ButtonMeldungenClick();

    std::vector<QWidget*> Groups() const override;
    // Each view's picture blinks only while that view is the one opened last.
    std::vector<BlinkingPicture> BlinkingPictures() const override;
    // Fills the numbers of the shown block whose bit is 1 and lights the
    // lamp of the selected number.
    void ShowLive(const LiveValues* live) override;

    // The column of the hidden table that holds the open view's numbers:
    // 0 for faults, 2 for messages; the texts stand in the next column.
    int TextColumn() const
    {
        return m_textColumn;
    }
    // The index of the marked block's first number.
    int BlockRowOffset() const
    {
        return m_blockRowOffset;
    }

    QGroupBox* GroupBoxStMe;
    QGroupBox* GroupBoxAusgabeStMe;

    std::array<RadioButton*, kBlocks> RadioButtons{}; // RadioButton17 to RadioButton32
    StringGrid* StringGrid4;
    QCheckBox* CheckBoxErweitert;
    QGroupBox* GroupBoxErweitert;
    std::array<RadioButton*, 3> RangeButtons{}; // RadioButton33 to RadioButton35

    DblClickEdit* EditStMe;
    LiveLamp* LampStMe; // the bit of EditStMe
    // The panel line of the open view's texts.
    Picture* ImageSt1;
    Picture* ImageMeldung;

private:
    void BuildSelection(QWidget* client);
    void BuildOutput(QWidget* client);
    void ConnectHandlers();

    void RadioButtonClick(int block);
    void StringGrid4Click();
    void StringGrid4DblClick();
    void EditStMeDblClick();

    AppState& m_state;
    ScreenHost& m_host;
    const StringGrid& m_dataStMe;
    int m_textColumn = 0;
    int m_blockRowOffset = 0;
};

} // namespace tavrino
