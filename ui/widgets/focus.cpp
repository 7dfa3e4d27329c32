#include "focus.h"

namespace tavrino {

void MoveFocusOffHiddenControl(QWidget* area)
{
    QWidget* focus = area->window()->focusWidget();
    if (focus != nullptr && focus->isVisible() && area->isAncestorOf(focus)) {
        return;
    }
    for (QWidget* next = area->nextInFocusChain(); next != area; next = next->nextInFocusChain()) {
        if (area->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (focus != nullptr) {
        focus->clearFocus();
    }
}

} // namespace tavrino
