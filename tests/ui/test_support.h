// Helpers for the window's tests: real mouse events through the window
// system, and a clipboard that can be made to fail.
#pragma once

#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <vector>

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

// A clipboard in any state: a text, an empty text, no text (nullopt), or
// failing (both ways). Reads answer at once, or, with deferReads, only when
// FinishReads is called, as a read from another program does.
class FakeClipboard : public Clipboard {
public:
    void SetText(const QString& text) override
    {
        if (failing) {
            throw ClipboardError(kClipboardBusyMessage);
        }
        texts.append(text);
        Put(text);
    }

    void ReadText(ReadHandler done) override
    {
        ++reads;
        if (deferReads) {
            pending.push_back(std::move(done));
        } else {
            done(Content());
        }
    }

    // Another program puts a text (or, with nullopt, something else) on the clipboard.
    void Put(std::optional<QString> text)
    {
        content = std::move(text);
        NotifyChanged();
    }

    void FinishReads()
    {
        std::vector<ReadHandler> finishing;
        finishing.swap(pending);
        for (const ReadHandler& done : finishing) {
            done(Content());
        }
    }

    ClipboardContent Content() const
    {
        if (failing) {
            return {ClipboardContent::Kind::Unreadable, {}};
        }
        if (!content) {
            return {ClipboardContent::Kind::NoText, {}};
        }
        return {ClipboardContent::Kind::Text, *content};
    }

    QString Last() const
    {
        return texts.isEmpty() ? QString() : texts.last();
    }

    bool failing = false;
    bool deferReads = false;
    int reads = 0;
    std::optional<QString> content;
    QStringList texts;
    std::vector<ReadHandler> pending;
};

} // namespace tavrino::test
