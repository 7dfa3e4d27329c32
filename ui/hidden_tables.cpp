#include "hidden_tables.h"

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {

HiddenTables::HiddenTables(QWidget* client)
{
    GroupBoxDatenER =
        MakeGroupBox(client, "GroupBoxDatenER", QStringLiteral("GroupBoxDatenER"), {128, 8, 401, 329});
    QWidget* box = GroupBoxDatenER;
    StringGridDataER = Placed(new StringGrid(32, 16, box), "StringGridDataER", {16, 32, 337, 65});
    StringGridDataStMe = Placed(new StringGrid(4, 768, box), "StringGridDataStMe", {16, 104, 320, 49});
    StringGridDataEB = Placed(new StringGrid(3, 48, box), "StringGridDataEB", {16, 160, 320, 49});
    StringGridTexte = Placed(new StringGrid(2, 1, box), "StringGridTexte", {16, 216, 320, 94});
    StringGridTexte->setColPitch(0, 321);
    StringGridTexte->setColPitch(1, 321);
    for (StringGrid* grid : {StringGridDataER, StringGridDataStMe, StringGridDataEB, StringGridTexte}) {
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    GroupBoxDatenER->hide();
}

void HiddenTables::Generate()
{
    StringGrid* dataER = StringGridDataER;
    dataER->setDeferredContents([dataER] {
        for (int c = 0; c < dataER->columnCount(); ++c) {
            for (int r = 0; r < dataER->rowCount(); ++r) {
                // Column c is group c counted over both setup screens.
                dataER->setCell(c, r, QString::number(MovementNumber(0, c, r)));
            }
        }
    });
    StringGrid* dataStMe = StringGridDataStMe;
    dataStMe->setDeferredContents([dataStMe] {
        for (int r = 0; r < dataStMe->rowCount(); ++r) {
            dataStMe->setCell(0, r, QString::number(r + 1));
            dataStMe->setCell(1, r, QStringLiteral(" Störungstext Nr. ") + QString::number(r + 1));
        }
        for (int r = 0; r < dataStMe->rowCount(); ++r) {
            dataStMe->setCell(2, r, QString::number(r + 1));
            dataStMe->setCell(3, r, QStringLiteral(" Meldungstext Nr. ") + QString::number(r + 1));
        }
    });
    StringGrid* dataEB = StringGridDataEB;
    dataEB->setDeferredContents([dataEB] {
        for (int r = 0; r < dataEB->rowCount(); ++r) {
            dataEB->setCell(1, r, QString::number(r + 1));
            dataEB->setCell(0, r, QStringLiteral("     Endlage - "));
            dataEB->setCell(2, r, QStringLiteral("     Endlage + "));
        }
    });
}

} // namespace tavrino
