// A picture of the panel, drawn from an SVG resource at the widget's size,
// so it stays crisp when stretched or shown on a high-resolution screen.
#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace tavrino {

class Picture : public QWidget {
    Q_OBJECT

public:
    Picture(const QString& resource, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_renderer;
};

} // namespace tavrino
