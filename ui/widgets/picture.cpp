#include "picture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace tavrino {
namespace {

bool CoversEveryPixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

Picture::Picture(const QString& resource, QWidget* parent) : QWidget(parent), m_resource(resource)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::setStretched(bool stretched)
{
    m_stretched = stretched;
    m_rendered = QPixmap();
    update();
}

void Picture::paintEvent(QPaintEvent* /*event*/)
{
    const qreal ratio = devicePixelRatioF();
    if (m_rendered.isNull() || m_rendered.deviceIndependentSize() != QSizeF(size()) ||
        m_rendered.devicePixelRatio() != ratio) {
        QSvgRenderer renderer(m_resource);
        m_rendered = QPixmap((QSizeF(size()) * ratio).toSize());
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(Qt::transparent);
        QPainter painter(&m_rendered);
        renderer.render(&painter,
                        m_stretched ? QRectF(rect()) : QRectF(QPointF(0, 0), renderer.defaultSize()));
        painter.end();
        // A picture that covers its whole rectangle spares the group box
        // under it a repaint each time a blinking picture on it changes.
        setAttribute(Qt::WA_OpaquePaintEvent,
                     CoversEveryPixel(m_rendered.toImage().convertToFormat(QImage::Format_ARGB32)));
    }
    QPainter(this).drawPixmap(0, 0, m_rendered);
}

} // namespace tavrino
