// A radio button whose Click fires when it becomes marked, by the user or by
// setChecked(true), after its siblings were cleared and before the setter
// returns; marking the marked button fires nothing. (QRadioButton::clicked
// would also fire for a click on the marked button.)
// Qt groups every auto-exclusive radio button below one parent, those in
// nested group boxes too; buttons in a nested box need a QButtonGroup.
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
