// The elementary types of S7 with a fixed size, and every way they are
// spelled: in declarations (STEP 7 and TIA Portal), in the typed addresses
// of the S7 libraries (comma form DB59,INT79), of the .NET clients
// (DB59.79,i), of TIA and PLC4X (after ':', %DB59:79:INT) and in STEP 7's
// ANY pointer (P#DB59.DBX262.0 BOOL 256). Each spelling stands once, with
// the forms it is valid in and those that refuse it, and why. This is the
// one place for these names; every reader and writer asks it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrino::s7 {

// A BOOL one bit, the others 1, 2, 4 or 8 bytes.
enum class ElementType : std::uint8_t {
    Bool,
    Byte,
    Char,
    SInt,
    USInt,
    Word,
    Int,
    UInt,
    S5Time,
    Date,
    WChar,
    DWord,
    DInt,
    UDInt,
    Real,
    Time,
    TimeOfDay,
    LWord,
    LInt,
    ULInt,
    LReal,
    LTime,
    DateAndTime,
};
inline constexpr int kElementTypeCount = 23;

struct ElementTypeInfo {
    ElementType type;
    std::int64_t bits;
    std::string_view step7; // as STEP 7 writes it: TIME_OF_DAY
    std::string_view tia;   // as TIA Portal writes it: Time_Of_Day
};

// In the order of ElementType.
inline constexpr std::array<ElementTypeInfo, kElementTypeCount> kElementTypes{{
    {ElementType::Bool, 1, "BOOL", "Bool"},
    {ElementType::Byte, 8, "BYTE", "Byte"},
    {ElementType::Char, 8, "CHAR", "Char"},
    {ElementType::SInt, 8, "SINT", "SInt"},
    {ElementType::USInt, 8, "USINT", "USInt"},
    {ElementType::Word, 16, "WORD", "Word"},
    {ElementType::Int, 16, "INT", "Int"},
    {ElementType::UInt, 16, "UINT", "UInt"},
    {ElementType::S5Time, 16, "S5TIME", "S5Time"},
    {ElementType::Date, 16, "DATE", "Date"},
    {ElementType::WChar, 16, "WCHAR", "WChar"},
    {ElementType::DWord, 32, "DWORD", "DWord"},
    {ElementType::DInt, 32, "DINT", "DInt"},
    {ElementType::UDInt, 32, "UDINT", "UDInt"},
    {ElementType::Real, 32, "REAL", "Real"},
    {ElementType::Time, 32, "TIME", "Time"},
    {ElementType::TimeOfDay, 32, "TIME_OF_DAY", "Time_Of_Day"},
    {ElementType::LWord, 64, "LWORD", "LWord"},
    {ElementType::LInt, 64, "LINT", "LInt"},
    {ElementType::ULInt, 64, "ULINT", "ULInt"},
    {ElementType::LReal, 64, "LREAL", "LReal"},
    {ElementType::LTime, 64, "LTIME", "LTime"},
    {ElementType::DateAndTime, 64, "DATE_AND_TIME", "Date_And_Time"},
}};

constexpr const ElementTypeInfo& InfoOf(ElementType type)
{
    return kElementTypes[static_cast<std::size_t>(type)];
}
// The bits of one element: 1 for BOOL, else 8 times its bytes.
constexpr std::int64_t ElementBits(ElementType type)
{
    return InfoOf(type).bits;
}
// The STEP 7 name: BOOL, BYTE, ..., TIME_OF_DAY, ..., LTIME, DATE_AND_TIME.
constexpr std::string_view TypeName(ElementType type)
{
    return InfoOf(type).step7;
}

// Where a spelling is written; a spelling may belong to several.
enum TypeForm : std::uint8_t {
    kStep7Declaration = 1 << 0, // a member of a STEP 7 source: x : INT;
    kTiaDeclaration = 1 << 1,   // a member of a TIA Portal source: x : Int;
    kCommaForm = 1 << 2,        // the S7 libraries: DB59,INT79, DB59,X88.5
    kDotNetForm = 1 << 3,       // the .NET clients: DB59.79,i, DB59.130,x0
    kPlc4xForm = 1 << 4,        // after ':' in TIA's and PLC4X's addresses: %DB59:79:INT
    kAnyPointerForm = 1 << 5,   // STEP 7's ANY pointer: P#DB59.DBX262.0 BOOL 256
};
inline constexpr std::uint8_t kDeclarationForms = kStep7Declaration | kTiaDeclaration;

// Why a form refuses a spelling that names a type of S7.
enum class TypeRefusal : std::uint8_t {
    None,
    String,      // a string or character: a length byte and characters, no single address
    Unsupported, // a type that no address of DB59 names as a whole (DTL)
};

struct TypeSpelling {
    std::string_view text; // upper case; matched in any case
    ElementType type;      // where it is valid
    std::uint8_t valid;    // TypeForm flags
    std::uint8_t refused;  // TypeForm flags: the forms that refuse it with `refusal`
    TypeRefusal refusal = TypeRefusal::None;
};

namespace spelling_forms {
inline constexpr std::uint8_t kEverywhere =
    kStep7Declaration | kTiaDeclaration | kCommaForm | kPlc4xForm | kAnyPointerForm;
// The types of S7-1200/1500 only, which a STEP 7 (classic) source lacks.
inline constexpr std::uint8_t kNewer = kTiaDeclaration | kCommaForm | kPlc4xForm | kAnyPointerForm;
inline constexpr std::uint8_t kAddresses = kCommaForm | kPlc4xForm | kAnyPointerForm;
} // namespace spelling_forms

inline constexpr std::array<TypeSpelling, 42> kTypeSpellings{{
    // The names themselves.
    {"BOOL", ElementType::Bool, kStep7Declaration | kTiaDeclaration | kPlc4xForm | kAnyPointerForm, 0},
    {"BYTE", ElementType::Byte, spelling_forms::kEverywhere, 0},
    {"CHAR", ElementType::Char, spelling_forms::kEverywhere, 0},
    {"SINT", ElementType::SInt, spelling_forms::kNewer, 0},
    {"USINT", ElementType::USInt, spelling_forms::kNewer, 0},
    {"WORD", ElementType::Word, spelling_forms::kEverywhere, 0},
    {"INT", ElementType::Int, spelling_forms::kEverywhere, 0},
    {"UINT", ElementType::UInt, spelling_forms::kNewer, 0},
    {"S5TIME", ElementType::S5Time, spelling_forms::kEverywhere, 0},
    {"DATE", ElementType::Date, spelling_forms::kEverywhere, 0},
    {"WCHAR", ElementType::WChar, kTiaDeclaration, spelling_forms::kAddresses, TypeRefusal::String},
    {"DWORD", ElementType::DWord, spelling_forms::kEverywhere, 0},
    {"DINT", ElementType::DInt, spelling_forms::kEverywhere, 0},
    {"UDINT", ElementType::UDInt, spelling_forms::kNewer, 0},
    {"REAL", ElementType::Real, spelling_forms::kEverywhere, 0},
    {"TIME", ElementType::Time, spelling_forms::kEverywhere, 0},
    {"TIME_OF_DAY", ElementType::TimeOfDay, spelling_forms::kEverywhere, 0},
    {"LWORD", ElementType::LWord, spelling_forms::kNewer, 0},
    {"LINT", ElementType::LInt, spelling_forms::kNewer, 0},
    {"ULINT", ElementType::ULInt, spelling_forms::kNewer, 0},
    {"LREAL", ElementType::LReal, spelling_forms::kNewer, 0},
    {"LTIME", ElementType::LTime, spelling_forms::kNewer, 0},
    {"DATE_AND_TIME", ElementType::DateAndTime, kStep7Declaration | kTiaDeclaration, 0},
    // Short forms.
    {"TOD", ElementType::TimeOfDay, spelling_forms::kEverywhere, 0},
    {"DT", ElementType::DateAndTime, kStep7Declaration | kTiaDeclaration, 0},
    // The letters of the S7 libraries and the codes of the .NET clients;
    // only X takes a bit number.
    {"X", ElementType::Bool, kCommaForm | kDotNetForm, 0},
    {"B", ElementType::Byte, kCommaForm | kDotNetForm, 0},
    {"C", ElementType::Char, kCommaForm | kDotNetForm, 0},
    {"SI", ElementType::SInt, kDotNetForm, 0},
    {"W", ElementType::Word, kCommaForm | kDotNetForm, 0},
    {"I", ElementType::Int, kCommaForm | kDotNetForm, 0},
    {"DW", ElementType::DWord, kCommaForm | kDotNetForm, 0},
    {"DI", ElementType::DInt, kCommaForm | kDotNetForm, 0},
    {"R", ElementType::Real, kCommaForm | kDotNetForm, 0},
    {"LW", ElementType::LWord, kDotNetForm, 0},
    {"LI", ElementType::LInt, kDotNetForm, 0},
    // Strings and characters: a length byte and characters, so no single
    // address of one of the four widths.
    {"STRING", ElementType::Byte, 0, kCommaForm | kPlc4xForm | kAnyPointerForm, TypeRefusal::String},
    {"WSTRING", ElementType::Byte, 0, kPlc4xForm | kAnyPointerForm, TypeRefusal::String},
    {"S", ElementType::Byte, 0, kCommaForm | kDotNetForm, TypeRefusal::String},
    {"WS", ElementType::Byte, 0, kDotNetForm, TypeRefusal::String},
    {"WC", ElementType::Byte, 0, kDotNetForm, TypeRefusal::String},
    // A structure of 12 bytes.
    {"DTL", ElementType::Byte, 0, spelling_forms::kAddresses | kDeclarationForms, TypeRefusal::Unsupported},
}};

// What a spelling means in a form: a type, a refusal, or neither (unknown
// there).
struct TypeLookup {
    std::optional<ElementType> type;
    TypeRefusal refusal = TypeRefusal::None;
};
// `spelling` in any case; `forms` are TypeForm flags.
TypeLookup LookUpType(std::string_view spelling, std::uint8_t forms);

} // namespace tavrino::s7
