#include "live_mark.h"

#include <QPainter>

namespace tavrino {

namespace {
constexpr int kLampSize = 11;
// Between a field and its mark.
constexpr int kMarkGap = 4;
} // namespace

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

void LiveLamp::ShowBit(const LiveValues* live, const s7::DataAddress& bit)
{
    SetState(live != nullptr && live->Holds(bit) ? std::optional<bool>(live->IsSet(bit)) : std::nullopt);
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

void PlaceMark(QWidget& mark, const QWidget& field, int left)
{
    mark.move(left, field.y() + (field.height() - mark.height()) / 2);
}

int BesideRight(const QWidget& field)
{
    return field.geometry().right() + 1 + kMarkGap;
}

void FillLiveCell(QTableWidget& grid, int row, int col, bool set)
{
    QTableWidgetItem* cell = grid.item(row, col);
    if (cell == nullptr) {
        if (!set) {
            return;
        }
        cell = new QTableWidgetItem; // owned by the grid
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row, col, cell);
    }
    if (cell->data(Qt::BackgroundRole).isValid() == set) {
        return;
    }
    // No brush at all when clear, so the cell paints as one never filled.
    cell->setData(Qt::BackgroundRole, set ? QVariant(QBrush(kLiveSetColour)) : QVariant());
    cell->setData(Qt::ForegroundRole, set ? QVariant(QBrush(kLiveSetTextColour)) : QVariant());
}

} // namespace tavrino
