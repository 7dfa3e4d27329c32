#include "main_selection.h"

#include <QLabel>

#include "ui/widgets/form_builder.h"
#include "ui/widgets/push_button.h"

namespace tavrino {
namespace {

QLabel* MakeHeading(QWidget* parent, const char* objectName, const QString& caption, const QRect& geometry)
{
    auto* heading = Placed(new QLabel(caption, parent), objectName, geometry);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(SizedFont(16, true));
    return heading;
}

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& caption, int x, int y,
                        int width)
{
    return Placed(new PushButton(caption, parent), objectName, {x, y, width, 25});
}

} // namespace

MainSelection::MainSelection(QWidget* client)
{
    GroupHauptauswahl =
        MakeGroupBox(client, "GroupHauptauswahl", QStringLiteral("Hauptauswahl"), {8, 8, 513, 329});

    QGroupBox* pictures = MakeGroupBox(GroupHauptauswahl, "GroupBilder1", QString(), {16, 24, 170, 289});
    MakeHeading(pictures, "Panel1", QStringLiteral("Bilder"), {8, 14, 153, 33});
    ButtonEinrichtBild1 =
        MakeButton(pictures, "ButtonEinrichtBild1", QStringLiteral("Einrichtbild 1"), 8, 56, 73);
    ButtonEinrichtBild2 =
        MakeButton(pictures, "ButtonEinrichtBild2", QStringLiteral("Einrichtbild 2"), 90, 56, 73);
    ButtonEinrichtBild2->setEnabled(false);
    ButtonTaktart = MakeButton(pictures, "ButtonTaktart", QStringLiteral("Taktarten"), 8, 88, 73);
    ButtonEinschalt =
        MakeButton(pictures, "ButtonEinschalt", QStringLiteral("Einschaltbedingungen"), 8, 120, 153);
    ButtonStatus = MakeButton(pictures, "ButtonStatus", QStringLiteral("Werkstückstatus"), 8, 152, 153);

    QGroupBox* displays = MakeGroupBox(GroupHauptauswahl, "GroupBox2", QString(), {200, 24, 169, 289});
    MakeHeading(displays, "Panel2", QStringLiteral("Anzeigen"), {8, 16, 153, 33});
    ButtonStoerungen = MakeButton(displays, "ButtonStoerungen", QStringLiteral("Störungen"), 8, 56, 73);
    ButtonMeldungen = MakeButton(displays, "ButtonMeldungen", QStringLiteral("Meldungen"), 90, 56, 73);
    ButtonWerkstueckzaehler =
        MakeButton(displays, "ButtonWerkstueckzaehler", QStringLiteral("Werkstückzähler"), 8, 88, 153);
    ButtonStatuszeile =
        MakeButton(displays, "ButtonStatuszeile", QStringLiteral("QXB-Statuszeile"), 8, 120, 155);
    ButtonStatuszeile->setVisible(false);
    ButtonSearchBit = MakeButton(displays, "ButtonSearchBit",
                                 QStringLiteral("unbekanntes Bit identifizieren"), 8, 256, 153);
}

} // namespace tavrino
