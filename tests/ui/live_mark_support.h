// Helpers for the tests of the live marks: DB59 as read with chosen bits
// set, and what the marks show.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTableWidget>
#include <QVariantList>
#include <cstdint>
#include <vector>

#include "ui/widgets/live_mark.h"

namespace tavrino::test {

// DB59 as read, `size` bytes, with the bits named "byte.bit" 1 and every
// other 0; a bit beyond the bytes read is left out. The default size
// reaches every bit the screens show.
inline std::vector<std::uint8_t> Db59With(const std::vector<const char*>& bits, int size = 2048)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (const char* bit : bits) {
        const QList<QByteArray> parts = QByteArray(bit).split('.');
        const std::size_t byte = parts[0].toUInt();
        if (byte < bytes.size()) {
            bytes[byte] |= static_cast<std::uint8_t>(1u << parts[1].toUInt());
        }
    }
    return bytes;
}

// The rows whose cell in `col` is filled as a bit that is 1.
inline QList<int> FilledRows(const QTableWidget* grid, int col)
{
    QList<int> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* cell = grid->item(r, col);
        if (cell != nullptr && cell->background().color() == kLiveSetColour &&
            cell->foreground().color() == kLiveSetTextColour) {
            rows << r;
        }
    }
    return rows;
}

// Every cell's own colours, to see that a grid looks as before once the
// marks are gone.
inline QVariantList CellColours(const QTableWidget* grid)
{
    QVariantList colours;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* cell = grid->item(r, c);
            colours << (cell ? cell->data(Qt::BackgroundRole) : QVariant())
                    << (cell ? cell->data(Qt::ForegroundRole) : QVariant());
        }
    }
    return colours;
}

// A lamp as the user sees it.
inline const QString kLampHidden = QStringLiteral("-");
inline const QString kLampDark = QStringLiteral("0");
inline const QString kLampLit = QStringLiteral("1");

inline QString Lamp(const LiveLamp* lamp)
{
    if (lamp->isHidden() || !lamp->State()) {
        return kLampHidden;
    }
    return *lamp->State() ? kLampLit : kLampDark;
}

} // namespace tavrino::test
