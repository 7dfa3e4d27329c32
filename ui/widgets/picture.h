// A picture of the panel, drawn from an SVG resource at the widget's size,
// so it stays crisp when stretched or shown on a high-resolution screen.
// A picture that is not stretched is drawn at the SVG's own size from the
// top left corner; a widget smaller than that cuts it off. The SVG is
// rendered once per size into a pixmap: the blinking pictures and those
// under them are painted again every 600 ms.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace tavrino {

class Picture : public QWidget {
    Q_OBJECT

public:
    Picture(const QString& resource, QWidget* parent);

    void setStretched(bool stretched);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Rendered on the first paint: most pictures belong to screens not yet
    // shown.
    QString m_resource;
    QPixmap m_rendered;
    bool m_stretched = true;
};

} // namespace tavrino
