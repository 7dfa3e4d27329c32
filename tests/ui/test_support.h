// Helpers for the window's tests: real mouse events through the window
// system, and a clipboard that can be made to fail.
#pragma once

#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "ui/clipboard.h"
#include "ui/widgets/string_grid.h"

namespace tavrino::test {

// Clicks and double-clicks go through the QWindow overloads, so the widgets
// see the event sequence of a real mouse (press, release, double-click,
// release).
inline void Click(QWidget* target, QPoint pos = {})
{
    if (pos.isNull()) {
        pos = target->rect().center();
    }
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(target->window(), pos));
}

inline void DoubleClick(QWidget* target, QPoint pos = {})
{
    if (pos.isNull()) {
        pos = target->rect().center();
    }
    QTest::mouseDClick(target->window()->windowHandle(), Qt::LeftButton, {},
                       target->mapTo(target->window(), pos));
}

inline QPoint CellCenter(const StringGrid* grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

inline void ClickCell(StringGrid* grid, int row, int col)
{
    Click(grid->viewport(), CellCenter(grid, row, col));
}

inline void DoubleClickCell(StringGrid* grid, int row, int col)
{
    DoubleClick(grid->viewport(), CellCenter(grid, row, col));
}

class FakeClipboard : public Clipboard {
public:
    void SetText(const QString& text) override
    {
        if (failing) {
            throw ClipboardError(kClipboardBusyMessage);
        }
        texts.append(text);
    }

    QString Last() const
    {
        return texts.isEmpty() ? QString() : texts.last();
    }

    bool failing = false;
    QStringList texts;
};

} // namespace tavrino::test
