// The window's style: Fusion, with group boxes that carry their caption in
// the top edge of the frame. The fixed layout puts the first controls just
// under that edge, where Fusion would draw the caption above the frame.
// The menu bar entry that the keyboard has reached (Alt, then the arrow
// keys) is drawn highlighted: Fusion highlights an entry only while its menu
// is open, so the user would not see what Return chooses.
#pragma once

#include <QProxyStyle>

namespace tavrino {

class PanelStyle : public QProxyStyle {
    Q_OBJECT

public:
    PanelStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace tavrino
