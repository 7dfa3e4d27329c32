// The Info dialog: what the tool is, its version and its build date. Created
// hidden at start, shown modally by the main window's "Info" and only hidden
// between openings.
#pragma once

#include <QDialog>
#include <QLabel>

namespace tavrino {

class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent);

    // Shows the dialog modally and returns when the user closes it: centred
    // on the screen the first time, later where the user left it.
    int ShowModal();

    QLabel* Label1;
    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* LabelInfo; // the version line, written by the main window at every opening
    QLabel* Label8;
    QLabel* Label7;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;

private:
    bool m_shownBefore = false;
};

} // namespace tavrino
