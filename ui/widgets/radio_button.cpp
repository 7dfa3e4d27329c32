#include "radio_button.h"

namespace tavrino {

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            emit Click();
        }
    });
}

} // namespace tavrino
