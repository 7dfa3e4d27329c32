#include "panel_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace tavrino {

PanelStyle::PanelStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect PanelStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl subControl, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    const int textHeight = option->fontMetrics.height();
    switch (subControl) {
    case SC_GroupBoxFrame:
        return option->rect.adjusted(0, textHeight / 2, 0, 0);
    case SC_GroupBoxContents:
        return option->rect.adjusted(2, textHeight, -2, -2);
    case SC_GroupBoxLabel:
        if (box->text.isEmpty()) {
            return {};
        }
        return {option->rect.left() + 6, option->rect.top(),
                option->fontMetrics.horizontalAdvance(box->text) + 4, textHeight};
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void PanelStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);

    painter->save();
    QRegion outside(option->rect);
    if (!label.isEmpty()) {
        outside -= label;
    }
    painter->setClipRegion(outside);
    // An etched line, as the panel engineers' other tools draw it; Fusion's
    // own frame would leave room for a caption above it.
    qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette, true, 1,
                   0);
    painter->restore();

    if (!label.isEmpty()) {
        proxy()->drawItemText(painter, label, Qt::AlignCenter, box->palette, box->state & State_Enabled,
                              box->text, QPalette::WindowText);
    }
}

void PanelStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The menu bar has the focus only while the keyboard moves in it.
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) && widget != nullptr &&
        widget->hasFocus()) {
        QStyleOptionMenuItem reached(*item);
        reached.state |= State_Sunken;
        QProxyStyle::drawControl(element, &reached, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace tavrino
