// Where the focus goes when the control that holds it is hidden.
#pragma once

#include <QWidget>

namespace tavrino {

// The old toolkit never leaves the focus on a control that cannot be seen.
// When the window's focus stands on a hidden control (its screen was just
// hidden for another), on none, or outside `area` (the menu bar keeps it
// when the keyboard chose a command while no control had it), it goes to the
// first control of the tab order within `area` that is shown, enabled and a
// tab stop: the first control of the screen that is shown now. Without one,
// no control keeps it, so that keys reach no hidden control. Qt moves the
// focus when the control is hidden, but finds nothing then, as every screen
// is hidden before the next one is shown.
void MoveFocusOffHiddenControl(QWidget* area);

} // namespace tavrino
