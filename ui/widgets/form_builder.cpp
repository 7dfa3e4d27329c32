#include "form_builder.h"

namespace tavrino {

QFont FormFont()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFont BoldFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

QFont SizedFont(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    if (bold) {
        font.setBold(true);
    }
    return font;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* objectName, const QString& title, const QRect& geometry)
{
    return Placed(new QGroupBox(title, parent), objectName, geometry);
}

} // namespace tavrino
