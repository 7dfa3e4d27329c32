// A radio button with the old form toolkit's rules:
//  - its Click fires when it becomes marked, by the user or by
//    setChecked(true), after its siblings were cleared and before the setter
//    returns; marking the marked button fires nothing (QRadioButton::clicked
//    would also fire for a click on the marked button);
//  - the buttons of one direct parent form one group. Qt's auto-exclusive
//    group would also take in the buttons of group boxes nested inside that
//    parent, so each parent gets an explicit group of its own;
//  - Tab enters a group at its marked button: only that button is a tab stop
//    (the first of the group while none is marked). Qt would make the button
//    that had the focus last the tab stop, marked or not;
//  - Up/Left and Down/Right move the focus to the previous or next button of
//    the group that is shown and enabled, wrapping around at the ends, and
//    mark it, which fires its Click as a click does. Qt would move by
//    position, stop at the ends and mark only when the focused button was
//    marked.
#pragma once

#include <QRadioButton>

namespace tavrino {

class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    RadioButton(const QString& text, QWidget* parent);

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace tavrino
