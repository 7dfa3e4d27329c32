// The one look of live values, the same on every screen: what is set in the
// PLC is green, like a lit lamp on the panel. A lamp beside an address
// field, a filled cell in a grid or list, a value in green beside its field.
// Offline no mark is shown, so the screens look exactly as without a PLC.
#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QLabel>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QWidget>
#include <optional>

#include "s7/address.h"
#include "ui/live_values.h"

namespace tavrino {

// A bit that is 1: the lamp lit, the cell or number filled.
inline const QColor kLiveSetColour(0x00, 0xB4, 0x00);
// Text on kLiveSetColour.
inline const QColor kLiveSetTextColour(Qt::white);
// A bit that is 0: the lamp dark.
inline const QColor kLiveClearColour(0x5A, 0x5A, 0x5A);

// A round lamp, 11 by 11 pixels, placed beside an address field: hidden
// offline (no state), dark for 0, lit for 1. Its tooltip says which.
class LiveLamp : public QWidget {
    Q_OBJECT

public:
    explicit LiveLamp(QWidget* parent);

    void SetState(std::optional<bool> on);
    // The state of `bit` in `live`: none offline or where the bytes read do
    // not reach.
    void ShowBit(const LiveValues* live, const s7::DataAddress& bit);
    std::optional<bool> State() const
    {
        return m_on;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<bool> m_on;
};

// A lamp in the field's parent, level with the field and 4 pixels to its
// right (or its left, where another field follows close on the right).
LiveLamp* LampBeside(const QWidget* field, Qt::Edge side = Qt::RightEdge);

// A live value beside its field (a counter, the setup-line word), in the
// lamp's green: hidden offline (no text).
class LiveValueLabel : public QLabel {
    Q_OBJECT

public:
    explicit LiveValueLabel(QWidget* parent);

    void SetValue(const std::optional<QString>& text);
};

// What a lamp shows for a bit: nothing offline or where the bytes read do
// not reach it, else its state.
std::optional<bool> LiveBit(const LiveValues* live, const s7::DataAddress& bit);

// Lets a grid show filled cells. Where its selected cell is filled, the fill
// stays the background and the selection is drawn as a frame in the
// highlight colour, the focus rectangle inside it: both read. Every other
// cell is drawn by the grid's own delegate, as before. Once per grid.
void AllowLiveCells(QAbstractItemView* grid);

// Fills a cell for a bit that is 1 (kLiveSetColour, its text in
// kLiveSetTextColour), or gives it back its own colours. A cell that
// already shows `set` is left untouched, so a repeated read repaints nothing;
// a cell not made yet (null: a grid not filled yet) too.
void SetLiveCell(QTableWidgetItem* cell, bool set);

// Puts `mark` at `left` in the parent of `field`, centred on the field's
// height; BesideRight(field) is the left edge right beside the field.
void PlaceMark(QWidget& mark, const QWidget& field, int left);
int BesideRight(const QWidget& field);

// SetLiveCell on a grid's cell, which it makes where a set bit needs one.
void FillLiveCell(QTableWidget& grid, int row, int col, bool set);

} // namespace tavrino
