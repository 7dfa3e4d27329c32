// Small helpers that build controls at the fixed places of the window's
// layout, named after the controls they are.
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <string>

namespace tavrino {

// The screens' grids: rows of 15 pixels and a grid line.
inline constexpr int kGridRowPitch = 16;

// A text of the address model (UTF-8) as the window shows it.
inline QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The window's font: "MS Sans Serif" of 11 pixels, substituted where it is
// missing by a scalable face of similar width.
QFont FormFont();
// Fonts that set only these properties and take the rest from the parent.
QFont BoldFont();
QFont SizedFont(int pixels, bool bold = false);

template <typename Widget> Widget* Named(Widget* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

template <typename Widget> Widget* Placed(Widget* widget, const char* objectName, const QRect& geometry)
{
    Named(widget, objectName)->setGeometry(geometry);
    return widget;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* objectName, const QString& title, const QRect& geometry);

// A label that sizes itself to its caption, at (x, y) in its parent.
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* objectName, const QString& caption, int x, int y,
                 bool bold = false)
{
    auto* label = Named(new Label(caption, parent), objectName);
    if (bold) {
        label->setFont(BoldFont());
    }
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace tavrino
