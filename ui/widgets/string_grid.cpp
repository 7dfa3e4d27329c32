#include "string_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <utility>

namespace tavrino {
namespace {

// The current cell is highlighted whether or not the grid has the focus, and
// while the grid has it a dotted rectangle lies on that cell, as the old grid
// drew it: with grids side by side the user sees which one the arrow keys
// move. The style's own focus frame is left out: Fusion draws it only after
// a Tab, and in a shade of the highlight that hardly shows on it.
class CurrentCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);
        if (!option.state.testFlag(QStyle::State_HasFocus)) {
            return;
        }
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter->save();
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

} // namespace

StringGrid::StringGrid(int colCount, int rowCount, QWidget* parent) : QTableWidget(parent)
{
    // The rows and columns come last, after the headers are hidden and the
    // pitches set: a table with visible headers measures every header
    // section as its rows are made.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new CurrentCellDelegate(this));
    // The default pitches of the old grid: 64 + 1 wide, 24 + 1 high.
    setRowPitch(25);
    horizontalHeader()->setDefaultSectionSize(65);
    setColumnCount(colCount);
    setRowCount(rowCount);
    if (rowCount > 0 && colCount > 0) {
        moveCurrent(0, 0);
    }
}

int StringGrid::row() const
{
    return currentRow();
}

int StringGrid::col() const
{
    return currentColumn();
}

void StringGrid::setRow(int row)
{
    if (row == this->row()) {
        return;
    }
    moveCurrent(row, col());
    emit Click();
}

void StringGrid::setCol(int col)
{
    if (col == this->col()) {
        return;
    }
    moveCurrent(row(), col);
    emit Click();
}

QString StringGrid::Cells(int col, int row) const
{
    writeDeferredContents();
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    writeDeferredContents();
    if (QTableWidgetItem* cell = item(row, col)) {
        cell->setText(text);
        return;
    }
    auto* cell = new QTableWidgetItem(text); // owned by the table
    if (col < m_fixedCols) {
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(palette().button());
    } else {
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    setItem(row, col, cell);
}

void StringGrid::setRowPitch(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels);
}

void StringGrid::setColPitch(int col, int pixels)
{
    setColumnWidth(col, pixels);
}

void StringGrid::setFixedCols(int count)
{
    m_fixedCols = count;
    if (col() < count && count < columnCount()) {
        moveCurrent(row(), count);
    }
}

void StringGrid::setDeferredContents(std::function<void()> write)
{
    m_deferredContents = std::move(write);
}

void StringGrid::writeDeferredContents() const
{
    if (m_deferredContents) {
        // Taken out first: the writer's own setCell calls come back here.
        const std::function<void()> write = std::exchange(m_deferredContents, nullptr);
        write();
    }
}

void StringGrid::showEvent(QShowEvent* event)
{
    writeDeferredContents();
    QTableWidget::showEvent(event);
}

void StringGrid::moveCurrent(int row, int col)
{
    setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedOnCell = index.isValid() && index.column() >= m_fixedCols;
    if (m_pressedOnCell) {
        moveCurrent(index.row(), index.column());
    }
}

void StringGrid::mouseMoveEvent(QMouseEvent* /*event*/)
{
    // No drag selection: the current cell is the one that was pressed.
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressedOnCell) {
        return;
    }
    m_pressedOnCell = false;
    emit Click();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The second press of a double-click selects nothing and its release
    // is no click.
    m_pressedOnCell = false;
    emit DblClick();
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int oldRow = row();
        const int oldCol = col();
        QTableWidget::keyPressEvent(event);
        if (col() < m_fixedCols) {
            moveCurrent(row(), oldCol);
        }
        if (row() != oldRow || col() != oldCol) {
            emit Click();
        }
        break;
    }
    default:
        event->ignore();
        break;
    }
}

void StringGrid::keyboardSearch(const QString& /*search*/)
{
    // Typing letters does not move the current cell.
}

} // namespace tavrino
