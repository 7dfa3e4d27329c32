// A grid of texts with the old form toolkit's firing rules, which the
// screens' event chains depend on:
//  - setRow/setCol to a different value move the current cell and emit
//    Click before they return; to the current value they emit nothing;
//  - a mouse click (press and release) emits Click once, also on the cell
//    that is current already;
//  - a keyboard move emits Click when it changes the current cell;
//  - a double-click emits Click for its first click and DblClick for its
//    second press.
// The current cell stays highlighted when the grid loses the focus; a dotted
// focus rectangle on it shows that the grid has the focus.
// Qt's currentCellChanged is not used: it also fires on presses and focus-in.
#pragma once

#include <QTableWidget>
#include <functional>

namespace tavrino {

class StringGrid : public QTableWidget {
    Q_OBJECT

public:
    StringGrid(int colCount, int rowCount, QWidget* parent);

    int row() const;
    int col() const;
    void setRow(int row);
    void setCol(int col);

    // Cell access by column and row, as the screens address their grids.
    QString Cells(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Row pitch and column widths in pixels, the grid line included.
    void setRowPitch(int pixels);
    void setColPitch(int col, int pixels);

    // Leading columns that show a header: a press there selects nothing and
    // the current cell never enters them. Set before the cells are written.
    void setFixedCols(int count);

    // Contents written when they are first needed: before the first cell is
    // read or written through Cells/setCell, or the grid is first shown. For
    // tables that are seldom read, so that the window does not write them
    // at start.
    void setDeferredContents(std::function<void()> write);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void showEvent(QShowEvent* event) override;

private:
    void moveCurrent(int row, int col);
    void writeDeferredContents() const;

    int m_fixedCols = 0;
    bool m_pressedOnCell = false;
    // Mutable: a read through Cells() writes the contents first.
    mutable std::function<void()> m_deferredContents;
};

} // namespace tavrino
