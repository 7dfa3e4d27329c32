#include "dbl_click_widgets.h"

#include <QMouseEvent>

namespace tavrino {

void DblClickEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

void DblClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

} // namespace tavrino
