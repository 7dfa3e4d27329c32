#include "radio_button.h"

#include <QButtonGroup>
#include <QKeyEvent>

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

// Only the marked button of the group, or its first while none is marked,
// takes the focus from Tab; a click still gives any of them the focus.
void SetTabStop(const QButtonGroup* group)
{
    if (group == nullptr) {
        return;
    }
    const QList<QAbstractButton*> buttons = group->buttons();
    const QAbstractButton* stop = group->checkedButton();
    if (stop == nullptr && !buttons.isEmpty()) {
        stop = buttons.first();
    }
    for (QAbstractButton* button : buttons) {
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    if (parent != nullptr) {
        QButtonGroup* group = GroupOf(parent);
        group->addButton(this);
        SetTabStop(group);
    }
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            SetTabStop(group());
            emit Click();
        }
    });
}

void RadioButton::focusInEvent(QFocusEvent* event)
{
    QRadioButton::focusInEvent(event);
    // Qt has just made this button the group's tab stop.
    SetTabStop(group());
}

void RadioButton::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    const QButtonGroup* group = this->group();
    if (group == nullptr) {
        return;
    }
    const QList<QAbstractButton*> buttons = group->buttons();
    const qsizetype count = buttons.size();
    const qsizetype here = buttons.indexOf(this);
    for (qsizetype i = 1; i < count; ++i) {
        QAbstractButton* next = buttons[((here + step * i) % count + count) % count];
        if (!next->isHidden() && next->isEnabled()) {
            next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            next->setChecked(true);
            return;
        }
    }
}

} // namespace tavrino
