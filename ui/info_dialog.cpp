#include "info_dialog.h"

#include <QIcon>
#include <QScreen>

#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kClientWidth = 316;
constexpr int kClientHeight = 281;

// Arial, 24 points (32 pixels), bold; Liberation Sans has Arial's metrics.
QFont ProductNameFont()
{
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(32);
    font.setBold(true);
    return font;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(FormFont());
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Tavrino"), 32, 16);
    Label1->setFont(ProductNameFont());
    Label1->adjustSize();
    Image1 = Placed(new QLabel(this), "Image1", {249, 15, 36, 35});
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(
        QIcon(QStringLiteral(":/pictures/tavrino.svg")).pixmap(QSize(32, 32), devicePixelRatio()));

    Label2 =
        MakeLabel(this, "Label2", QStringLiteral("Projektierungshilfe für das Siemens-Morvastel"), 28, 54);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Programmierung:  Tavrino-Projektteam"), 28, 88);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Abteilung Steuerungstechnik"), 116, 104);
    Label5 = MakeLabel(this, "Label5", QStringLiteral("beim Hersteller der Maschine"), 116, 120);
    Label8 = MakeLabel(this, "Label8", QStringLiteral("E-Mail: tavrino@example.org"), 116, 136);
    Label6 = MakeLabel(this, "Label6", QStringLiteral("Version:"), 20, 166, true);
    LabelInfo = MakeLabel(this, "LabelInfo", QString(), 82, 166, true);
    Label7 =
        MakeLabel(this, "Label7", QStringLiteral("Updates: https://www.example.org/tavrino"), 20, 192, true);
    Label9 = MakeLabel(this, "Label9", QString(), 76, 216);
    Label10 = MakeLabel(this, "Label10", QStringLiteral("Anregungen oder Hinweise auf Fehler "), 65, 237);
    Label11 = MakeLabel(this, "Label11", QStringLiteral("nehme ich gerne via Email entgegen."), 68, 253);
}

int TForm2::ShowModal()
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        if (const QScreen* screen = this->screen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    return exec();
}

} // namespace tavrino
