// A push button that Return (or Enter) presses while it has the focus, as
// Space does: the old toolkit made the focused button the default one. Qt
// does so only in dialogs.
#pragma once

#include <QPushButton>

namespace tavrino {

class PushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavrino
