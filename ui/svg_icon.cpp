#include "svg_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <memory>

namespace tavrino {
namespace {

class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(std::shared_ptr<QSvgRenderer> renderer) : m_renderer(std::move(renderer)) {}

    // Centred at the largest size of the picture's aspect that fits.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        QSize size = m_renderer->defaultSize();
        size.scale(rect.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(rect.center());
        m_renderer->render(painter, target);
    }

    // Transparent around the picture; greyed or tinted by the style for
    // the other modes, as Qt's own engines do.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        if (mode != QIcon::Normal) {
            const QStyleOption option;
            return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    QIconEngine* clone() const override
    {
        return new SvgIconEngine(m_renderer);
    }

    QString key() const override
    {
        return QStringLiteral("tavrino-svg");
    }

private:
    std::shared_ptr<QSvgRenderer> m_renderer; // shared by the copies of the icon
};

} // namespace

QIcon SvgIcon(const QString& resource)
{
    return QIcon(new SvgIconEngine(std::make_shared<QSvgRenderer>(resource))); // the icon takes ownership
}

} // namespace tavrino
