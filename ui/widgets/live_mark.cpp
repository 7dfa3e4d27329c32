#include "live_mark.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace tavrino {

namespace {
constexpr int kLampSize = 11;

// A filled cell keeps its own colours here, to get them back when cleared:
// the header column of a grid has a background of its own.
constexpr int kLiveSetRole = Qt::UserRole + 1;
constexpr int kOwnBackgroundRole = Qt::UserRole + 2;
constexpr int kOwnForegroundRole = Qt::UserRole + 3;

class LiveCellDelegate : public QStyledItemDelegate {
public:
    LiveCellDelegate(QAbstractItemDelegate* own, QObject* parent) : QStyledItemDelegate(parent), m_own(own) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!option.state.testFlag(QStyle::State_Selected) || !index.data(kLiveSetRole).toBool()) {
            m_own->paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        m_own->paint(painter, cell, index);
        painter->save();
        painter->setBrush(Qt::NoBrush);
        QPen frame(option.palette.color(QPalette::Highlight), 2);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QPen dots(kLiveSetTextColour);
            dots.setStyle(Qt::DotLine);
            painter->setPen(dots);
            painter->drawRect(option.rect.adjusted(2, 2, -3, -3));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_own->sizeHint(option, index);
    }

private:
    QAbstractItemDelegate* m_own; // the grid's, which stays its child
};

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
    SetState(LiveBit(live, bit));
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

LiveLamp* LampBeside(const QWidget* field, Qt::Edge side)
{
    auto* lamp = new LiveLamp(field->parentWidget());
    PlaceMark(*lamp, *field, side == Qt::LeftEdge ? field->x() - kMarkGap - kLampSize : BesideRight(*field));
    return lamp;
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

std::optional<bool> LiveBit(const LiveValues* live, const s7::DataAddress& bit)
{
    if (live == nullptr || !live->Holds(bit)) {
        return std::nullopt;
    }
    return live->IsSet(bit);
}

void AllowLiveCells(QAbstractItemView* grid)
{
    grid->setItemDelegate(new LiveCellDelegate(grid->itemDelegate(), grid));
}

void SetLiveCell(QTableWidgetItem* cell, bool set)
{
    if (cell == nullptr || cell->data(kLiveSetRole).toBool() == set) {
        return;
    }
    if (set) {
        cell->setData(kOwnBackgroundRole, cell->data(Qt::BackgroundRole));
        cell->setData(kOwnForegroundRole, cell->data(Qt::ForegroundRole));
        cell->setData(kLiveSetRole, true);
        cell->setBackground(kLiveSetColour);
        cell->setForeground(kLiveSetTextColour);
    } else {
        cell->setData(kLiveSetRole, false);
        cell->setData(Qt::BackgroundRole, cell->data(kOwnBackgroundRole));
        cell->setData(Qt::ForegroundRole, cell->data(kOwnForegroundRole));
    }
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
    if (cell == nullptr && set) {
        cell = new QTableWidgetItem; // owned by the grid
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row, col, cell);
    }
    SetLiveCell(cell, set);
}

} // namespace tavrino
