// Helpers for the window's tests: real mouse events through the window
// system, a clipboard that can be made to fail, and DB59's bytes for the
// live marks.
#pragma once

#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "ui/clipboard.h"
#include "ui/widgets/live_mark.h"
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

// DB59 as read from a PLC: `size` bytes (the panel's 4344 unless told), all
// 0 but the bits given as {byte, bit}.
inline std::vector<std::uint8_t> PanelBytes(std::initializer_list<std::pair<int, int>> setBits,
                                            std::size_t size = 4344)
{
    std::vector<std::uint8_t> bytes(size, 0);
    for (const auto& [byte, bit] : setBits) {
        bytes.at(static_cast<std::size_t>(byte)) |= static_cast<std::uint8_t>(1u << bit);
    }
    return bytes;
}

// A lamp as the user sees it: "1" lit, "0" dark, "-" hidden; "?" when it is
// shown without a state or hidden with one.
inline QString LampText(const LiveLamp* lamp)
{
    const std::optional<bool> state = lamp->State();
    if (lamp->isHidden() == state.has_value()) {
        return QStringLiteral("?");
    }
    return !state ? QStringLiteral("-") : *state ? QStringLiteral("1") : QStringLiteral("0");
}

// A live mark as the window shows it online: inside its group box, over no
// other control that is shown there, and out of the keyboard's way.
inline void VerifyMarkPlace(const QWidget* mark)
{
    QVERIFY2(mark->isVisible(), qPrintable(mark->objectName()));
    const QWidget* box = mark->parentWidget();
    QVERIFY2(box->rect().contains(mark->geometry()), qPrintable(mark->objectName()));
    for (const QObject* child : box->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (other != nullptr && other != mark && other->isVisible()) {
            QVERIFY2(!other->geometry().intersects(mark->geometry()),
                     qPrintable(mark->objectName() + QStringLiteral(" covers ") + other->objectName()));
        }
    }
    QCOMPARE(mark->focusPolicy(), Qt::NoFocus);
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
