// The identify-bit panel: the user types a bit of data block 59 and sees
// what it is for. It lies in the lower area, under the main selection.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

#include "ui/screen.h"
#include "ui/screen_host.h"

namespace tavrino {

class SearchBitPanel : public QObject, public Screen {
    Q_OBJECT

public:
    SearchBitPanel(QWidget* client, ScreenHost& host);

    void ButtonSearchBitClick();

    std::vector<QWidget*> Groups() const override;

    QGroupBox* GroupBoxSearchBit;
    QLineEdit* EditSearchBit;
    QPushButton* ButtonStartSearchBit;
    QLabel* LabelSuch;

private:
    void ButtonStartSearchBitClick();
    void EditSearchBitChange();
    void EditSearchBitKeyPress();

    ScreenHost& m_host;
};

} // namespace tavrino
