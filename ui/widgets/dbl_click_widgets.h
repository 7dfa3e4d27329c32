// An edit and a label that report a double-click. They do not pass the
// double-click on to Qt, which would treat it as another press.
#pragma once

#include <QLabel>
#include <QLineEdit>

namespace tavrino {

class DblClickEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class DblClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace tavrino
