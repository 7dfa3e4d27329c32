// The hidden tables of texts from which the screens copy their lists. Their
// contents are generated and they are never shown in normal use; each is
// written the first time it is read, as most sessions open only some of the
// screens.
#pragma once

#include <QGroupBox>

#include "ui/widgets/string_grid.h"

namespace tavrino {

struct HiddenTables {
    explicit HiddenTables(QWidget* client);
    // Gives the first three tables their generated contents (written when
    // first read or shown).
    void Generate();

    QGroupBox* GroupBoxDatenER;
    StringGrid* StringGridDataER;   // 32 x 16: the movement numbers 1 to 512
    StringGrid* StringGridDataStMe; // 4 x 768: fault and message numbers and texts
    StringGrid* StringGridDataEB;   // 3 x 48: the switch-on conditions
    StringGrid* StringGridTexte;    // 2 x 1: filled from a project text file
};

} // namespace tavrino
