// The declaration of DB59 designed from the panel catalogue: a name for
// every panel item at the address the panel uses, so that a PLC program can
// address the panel symbolically.
//
// The items of a kind become a STRUCT or ARRAY where they repeat regularly
// and that fits the layout rules of a standard block without padding, else
// one member each; the named areas without items become members of their
// size; the bytes and bits between them become Reserve_* members. Every bit
// from DB59.DBX0.0 to the last named byte is declared by exactly one
// member, so that no member depends on padding that another tool might
// place differently. Names are at most s7::kMaxStep7Name characters, so
// that both STEP 7 and TIA Portal take them unchanged.
#pragma once

#include <string>
#include <vector>

#include "core/panel_catalogue.h"
#include "s7/declaration.h"

namespace tavrino {

// The members of DB59 and where each catalogue entry stands among them,
// found in the layout of the members as a standard block.
struct Db59Declaration {
    std::vector<s7::Member> members; // in address order
    // For each item of the catalogue, in its order: the path of its element,
    // or the paths of its bytes when it is a word or double word at an odd
    // byte (DB59.DBW79), in address order.
    std::vector<std::vector<std::string>> itemPaths;
    // For each range of the catalogue, in its order: the paths of the
    // elements that together hold it, in address order.
    std::vector<std::vector<std::string>> rangePaths;
};

// Throws std::logic_error when the catalogue cannot be declared this way
// (two entries on one bit, an entry that no element holds exactly); the
// catalogue that the program carries can be.
Db59Declaration DeclareDb59(const PanelCatalogue& catalogue);

} // namespace tavrino
