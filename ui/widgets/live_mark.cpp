#include "live_mark.h"

#include <QPainter>

namespace tavrino {

namespace {
constexpr int kLampSize = 11;
}

LiveLamp::LiveLamp(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kLampSize, kLampSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void LiveLamp::SetState(std::optional<bool> on)
{
    if (on == m_on) {
        return;
    }
    m_on = on;
    setVisible(on.has_value());
    setToolTip(!on ? QString() : *on ? QStringLiteral("SPS: 1") : QStringLiteral("SPS: 0"));
    update();
}

void LiveLamp::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_on) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLiveClearColour, 1));
    painter.setBrush(*m_on ? kLiveSetColour : QColor(Qt::transparent));
    painter.drawEllipse(QRectF(0.5, 0.5, kLampSize - 1, kLampSize - 1));
}

LiveValueLabel::LiveValueLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kLiveSetColour.darker(130));
    setPalette(colours);
    hide();
}

void LiveValueLabel::SetValue(const std::optional<QString>& text)
{
    setText(text.value_or(QString()));
    setVisible(text.has_value());
}

} // namespace tavrino
