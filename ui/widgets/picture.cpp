#include "picture.h"

#include <QPainter>

namespace tavrino {

Picture::Picture(const QString& resource, QWidget* parent) : QWidget(parent), m_resource(resource)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::setStretched(bool stretched)
{
    m_stretched = stretched;
    update();
}

void Picture::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_loaded) {
        m_renderer.load(m_resource);
        m_loaded = true;
    }
    QPainter painter(this);
    m_renderer.render(&painter,
                      m_stretched ? QRectF(rect()) : QRectF(QPointF(0, 0), m_renderer.defaultSize()));
}

} // namespace tavrino
