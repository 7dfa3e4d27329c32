// A radio button whose Click fires when it becomes marked, by the user or by
// setChecked(true), after its siblings were cleared and before the setter
// returns; marking the marked button fires nothing. (QRadioButton::clicked
// would also fire for a click on the marked button.)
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
