// A radio button with the old form toolkit's rules:
//  - its Click fires when it becomes marked, by the user or by
//    setChecked(true), after its siblings were cleared and before the setter
//    returns; marking the marked button fires nothing (QRadioButton::clicked
//    would also fire for a click on the marked button);
//  - the buttons of one direct parent form one group. Qt's auto-exclusive
//    group would also take in the buttons of group boxes nested inside that
//    parent, so each parent gets an explicit group of its own.
#pragma once

#include <QRadioButton>

namespace tavrino {

class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    RadioButton(const QString& text, QWidget* parent);

signals:
    void Click();
};

} // namespace tavrino
