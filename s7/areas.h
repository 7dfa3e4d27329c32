// The memory areas of an S7 controller as addresses name them: the widths
// of a data block's areas and their size letters (DBX, DBB, DBW, DBD; DIX
// ... of the instance block; SCL's DX, DB, DW, DD), and the names of the
// other areas (M, MW, I, E, PEW, T, Z ...), English and German.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "characters.h"

namespace tavrino::s7 {

// The width of an access: a bit, a byte, a word or a double word.
enum class Width { Bit, Byte, Word, DoubleWord };

constexpr int ByteCount(Width width)
{
    switch (width) {
    case Width::Bit:
    case Width::Byte:
        return 1;
    case Width::Word:
        return 2;
    case Width::DoubleWord:
        return 4;
    }
    return 1;
}

// X, B, W or D: the letter after DB, DI and SCL's D.
constexpr char SizeLetter(Width width)
{
    switch (width) {
    case Width::Bit:
        return 'X';
    case Width::Byte:
        return 'B';
    case Width::Word:
        return 'W';
    case Width::DoubleWord:
        return 'D';
    }
    return 'X';
}
// The width a size letter (any case) stands for.
constexpr std::optional<Width> WidthOfSizeLetter(char letter)
{
    switch (ToUpper(letter)) {
    case 'X':
        return Width::Bit;
    case 'B':
        return Width::Byte;
    case 'W':
        return Width::Word;
    case 'D':
        return Width::DoubleWord;
    default:
        return std::nullopt;
    }
}

// Which block register an area of a data block goes through.
enum class BlockRegister { Db, Di };

struct DataBlockArea {
    BlockRegister reg;
    Width width;
};
// DBX, DBB, DBW, DBD and DIX, DIB, DIW, DID in any case.
constexpr std::optional<DataBlockArea> DataBlockAreaNamed(std::string_view letters)
{
    if (letters.size() != 3 || ToUpper(letters[0]) != 'D') {
        return std::nullopt;
    }
    const char reg = ToUpper(letters[1]);
    const std::optional<Width> width = WidthOfSizeLetter(letters[2]);
    if ((reg != 'B' && reg != 'I') || !width) {
        return std::nullopt;
    }
    return DataBlockArea{reg == 'B' ? BlockRegister::Db : BlockRegister::Di, *width};
}

// True when the letters (any case) name a memory area of an S7 controller
// or a data block: DB, DI, DBX ... DID, I, IB ... PAD, T, C, Z, L ...
bool IsAreaName(std::string_view letters);

} // namespace tavrino::s7
