// The main selection ("Hauptauswahl"): the buttons that open the screens.
#pragma once

#include <QGroupBox>
#include <QPushButton>

namespace tavrino {

struct MainSelection {
    explicit MainSelection(QWidget* client);

    QGroupBox* GroupHauptauswahl;
    QPushButton* ButtonEinrichtBild1;
    QPushButton* ButtonEinrichtBild2;
    QPushButton* ButtonTaktart;
    QPushButton* ButtonEinschalt;
    QPushButton* ButtonStatus;
    QPushButton* ButtonStoerungen;
    QPushButton* ButtonMeldungen;
    QPushButton* ButtonWerkstueckzaehler;
    QPushButton* ButtonStatuszeile;
    QPushButton* ButtonSearchBit;
};

} // namespace tavrino
