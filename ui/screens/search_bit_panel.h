// The identify-bit panel: the user types a bit of data block 59 and sees
// what it is for. It lies in the lower area, under the main selection.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <optional>

#include "s7/address.h"
#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/widgets/live_mark.h"

namespace tavrino {

class SearchBitPanel : public QObject, public Screen {
    Q_OBJECT

public:
    SearchBitPanel(QWidget* client, ScreenHost& host);

    void ButtonSearchBitClick();

    std::vector<QWidget*> Groups() const override;
    // The identified bit, while it stays identified.
    void ShowLive(const LiveValues* live) override;

    QGroupBox* GroupBoxSearchBit;
    QLineEdit* EditSearchBit;
    QPushButton* ButtonStartSearchBit;
    QLabel* LabelSuch;
    LiveLamp* IdentifiedBitLamp;

private:
    void ButtonStartSearchBitClick();
    void EditSearchBitChange();
    void EditSearchBitKeyPress();

    ScreenHost& m_host;
    // The bit that the result names; none before a search, after a rejected
    // one and once the input changes.
    std::optional<s7::DataAddress> m_identified;
};

} // namespace tavrino
