/*
 * Checks the element type table against its own lookup, then the lookup against chosen spellings.
 * The first test walks every enumerator and every spelling for consistency. The parameterized test
 * asks for one spelling in one written form and compares both halves of the answer, the type and
 * the reason for a refusal.
 */
#include "s7/element_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "s7/characters.h"

namespace tavrino::s7 {
namespace {

TEST(ElementTypes, EveryTypeStandsOnceInOrderAndItsNamesReadBack)
{
    // The cast relies on enumerators that run from 0 without gaps. A row out of enum order then
    // fails at once, because InfoOf(type) would hold another type.
    for (int i = 0; i < kElementTypeCount; ++i) {
        const auto type = static_cast<ElementType>(i);
        EXPECT_EQ(InfoOf(type).type, type) << i;
        // The forms are bit flags, so this lookup accepts a name that is valid in either
        // declaration form. The TIA name below must be found in the TIA form alone.
        EXPECT_EQ(LookUpType(TypeName(type), kStep7Declaration | kTiaDeclaration).type, type)
            << TypeName(type);
        EXPECT_EQ(LookUpType(InfoOf(type).tia, kTiaDeclaration).type, type) << InfoOf(type).tia;
    }
    std::set<std::string> seen;
    for (const TypeSpelling& spelling : kTypeSpellings) {
        // insert() returns false in second when the text is already in the set, which exposes a
        // duplicate spelling.
        EXPECT_TRUE(seen.insert(std::string(spelling.text)).second) << spelling.text;
        EXPECT_EQ(spelling.text, UpperCase(spelling.text)) << spelling.text;
        // A form may accept a spelling or refuse it with a reason, but not both. WCHAR shows the
        // split: valid in a TIA declaration, refused as a string in the PLC4X form.
        EXPECT_EQ(spelling.valid & spelling.refused, 0) << spelling.text;
    }
}

struct SpellingCase {
    const char* spelling;
    std::uint8_t form;
    std::optional<ElementType> type;
    TypeRefusal refusal;
};

// The form is widened to int because a std::uint8_t would be streamed as a character.
void PrintTo(const SpellingCase& c, std::ostream* os)
{
    *os << c.spelling << " in form " << int{c.form};
}

class TypeSpellingTest : public testing::TestWithParam<SpellingCase> {};

// Three outcomes are told apart: a type without refusal, no type with a reason, and no type
// without a reason for a spelling the form does not know, such as WSTRING in the comma form.
TEST_P(TypeSpellingTest, IsValidRefusedOrUnknownByItsForm)
{
    const TypeLookup lookup = LookUpType(GetParam().spelling, GetParam().form);
    EXPECT_EQ(lookup.type, GetParam().type);
    EXPECT_EQ(lookup.refusal, GetParam().refusal);
}

constexpr auto kNone = TypeRefusal::None;

INSTANTIATE_TEST_SUITE_P(Forms, TypeSpellingTest,
                         testing::Values(
                             // The libraries' letters, the .NET codes, in any case.
                             SpellingCase{"INT", kCommaForm, ElementType::Int, kNone},
                             SpellingCase{"i", kDotNetForm, ElementType::Int, kNone},
                             SpellingCase{"dw", kDotNetForm, ElementType::DWord, kNone},
                             SpellingCase{"R", kCommaForm, ElementType::Real, kNone},
                             SpellingCase{"si", kCommaForm, std::nullopt, kNone},
                             // BOOL has the letter X in the comma form.
                             SpellingCase{"BOOL", kCommaForm, std::nullopt, kNone},
                             SpellingCase{"Bool", kTiaDeclaration, ElementType::Bool, kNone},
                             SpellingCase{"tod", kAnyPointerForm, ElementType::TimeOfDay, kNone},
                             SpellingCase{"LTIME", kPlc4xForm, ElementType::LTime, kNone},
                             SpellingCase{"LTime", kTiaDeclaration, ElementType::LTime, kNone},
                             SpellingCase{"DT", kStep7Declaration, ElementType::DateAndTime, kNone},
                             SpellingCase{"DATE_AND_TIME", kPlc4xForm, std::nullopt, kNone},
                             // A character or string has no single address; DTL is a structure.
                             SpellingCase{"WCHAR", kTiaDeclaration, ElementType::WChar, kNone},
                             SpellingCase{"WCHAR", kPlc4xForm, std::nullopt, TypeRefusal::String},
                             SpellingCase{"wc", kDotNetForm, std::nullopt, TypeRefusal::String},
                             SpellingCase{"S", kCommaForm, std::nullopt, TypeRefusal::String},
                             SpellingCase{"STRING", kAnyPointerForm, std::nullopt, TypeRefusal::String},
                             SpellingCase{"WSTRING", kCommaForm, std::nullopt, kNone},
                             SpellingCase{"DTL", kAnyPointerForm, std::nullopt, TypeRefusal::Unsupported},
                             SpellingCase{"IEC_TIMER", kTiaDeclaration, std::nullopt, kNone}));

} // namespace
} // namespace tavrino::s7
