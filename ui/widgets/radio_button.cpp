#include "radio_button.h"

#include <QButtonGroup>

namespace tavrino {
namespace {

// The group of the radio buttons whose direct parent is `parent`.
QButtonGroup* GroupOf(QWidget* parent)
{
    auto* group = parent->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (group == nullptr) {
        group = new QButtonGroup(parent);
    }
    return group;
}

} // namespace

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    if (parent != nullptr) {
        GroupOf(parent)->addButton(this);
    }
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            emit Click();
        }
    });
}

} // namespace tavrino
