#include "picture.h"

#include <QPainter>

namespace tavrino {

Picture::Picture(const QString& resource, QWidget* parent) : QWidget(parent), m_renderer(resource)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_renderer.render(&painter, QRectF(rect()));
}

} // namespace tavrino
