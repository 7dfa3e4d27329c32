/*
 * Pins how input typed at the panel becomes a normalised text and a German meaning, and how the
 * meaning rules name single bits and runs of bits. IdentifyBit is checked from input to result,
 * including which message a rejected text gets. BitMeaning is compared with a plain walk over
 * BitMeaningRules, so its table cannot drift from the rules, and RangeMeaning must join distinct
 * meanings in address order. The expected German texts are written out here, so rewording a rule
 * these cases touch means changing them too.
 */
#include "core/bit_lookup.h"

#include <gtest/gtest.h>

namespace tavrino {
namespace {

// The normalised text differs from the input only when a byte without a point is accepted: "89"
// becomes "89.0". Leading blanks, zeros and hexadecimal prefixes stay as typed, and a rejected
// text comes back unchanged.
struct LookupCase {
    const char* input;
    const char* normalised;
    const char* result;
};

// The quotes make blanks visible, as in " 86.1" and "86.1 ".
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class IdentifyBitTest : public testing::TestWithParam<LookupCase> {};

TEST_P(IdentifyBitTest, NormalisesAndNames)
{
    const auto& c = GetParam();
    const BitLookupResult result = IdentifyBit(c.input);
    EXPECT_EQ(result.normalisedText, c.normalised) << '"' << c.input << '"';
    EXPECT_EQ(result.resultText, c.result) << '"' << c.input << '"';
}

// "58.1" and "58.01" name the same bit because the text after the point is converted as a whole
// number. 3080.7 and 3081.0 lie on either side of the point where one of two overlapping rules
// ends and the other shows through.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, IdentifyBitTest,
                         testing::Values(LookupCase{"130.0", "130.0", "Einrichtbild1 -> Endlagen"},
                                         LookupCase{"195.7", "195.7", "Einrichtbild1 -> Zeiger Gruppe"},
                                         LookupCase{"196.0", "196.0", "unbekannt"},
                                         LookupCase{"89", "89.0", "HBF-Statusanzeige: Teilbearbeitung"},
                                         LookupCase{"12", "12.0", "Datenträgerhandling (QXB->SPS)"},
                                         LookupCase{"58.1", "58.1", "Rücksetzen Tageszähler (QXB->KST)"},
                                         LookupCase{"58.01", "58.01", "Rücksetzen Tageszähler (QXB->KST)"},
                                         LookupCase{"58.3", "58.3", "unbekannt"},
                                         LookupCase{"58.7", "58.7", "unbekannt"},
                                         LookupCase{"87.4", "87.4", "Bewegung (+) ausgelöst (grosser Pfeil)"},
                                         LookupCase{"88.5", "88.5", "HBF-Statusanzeige: Störung"},
                                         LookupCase{"3060.2", "3060.2", "Speziell für Kolbenvormontage"},
                                         LookupCase{"3080.7", "3080.7", "Speziell für Kolbenvormontage"},
                                         LookupCase{"3081.0", "3081.0", "Speziell für Kurbelwelle Rohteile"},
                                         LookupCase{"3090.2", "3090.2", "Speziell für Kurbelwelle Rohteile"},
                                         LookupCase{"0.3", "0.3", "Direkte Beauftragung (QXB->SPS)"},
                                         LookupCase{"0", "0.0", "Direkte Beauftragung (QXB->SPS)"},
                                         LookupCase{"90.7", "90.7", "Taktarten -> Endlagen"},
                                         LookupCase{"2920.1", "2920.1", "Minus-Taste PBP (SPS->QXB)"},
                                         LookupCase{"2920.2", "2920.2", "unbekannt"},
                                         LookupCase{"86.0", "86.0", "unbekannt"}));

// The rules that name one bit compare the converted numbers, so a byte typed
// with leading zeros, a leading blank or in hexadecimal finds them as well.
INSTANTIATE_TEST_SUITE_P(
    SingleBitRulesCompareNumbers, IdentifyBitTest,
    testing::Values(LookupCase{"087.4", "087.4", "Bewegung (+) ausgelöst (grosser Pfeil)"},
                    LookupCase{" 86.1", " 86.1", "Statusanzeige: Verketteter Betrieb"},
                    LookupCase{"$57.4", "$57.4", "Bewegung (+) ausgelöst (grosser Pfeil)"},
                    LookupCase{"078.04", "078.04", "Quittierung Meldungen (QXB->SPS)"},
                    LookupCase{" 89", " 89.0", "HBF-Statusanzeige: Teilbearbeitung"}));

// Neighbouring bits on both sides of an end catch a limit that is off by one. A negative byte is
// well formed, so "-5" is answered with "unbekannt" and not with an error. "$82" is 8 * 16 + 2 =
// 130 and "0x10" is 16, so both land in named areas.
INSTANTIATE_TEST_SUITE_P(
    RangeEnds, IdentifyBitTest,
    testing::Values(LookupCase{"193.7", "193.7", "Einrichtbild1 -> Endlagen"},
                    LookupCase{"194.0", "194.0", "Einrichtbild1 -> Zeiger Gruppe"},
                    LookupCase{"1791.7", "1791.7", "Einschaltbedingungen -> Endlagen"},
                    LookupCase{"1792.0", "1792.0", "unbekannt"},
                    LookupCase{"4219.0", "4219.0", "Erw. Meldungen(Nr 33..768)"},
                    LookupCase{"4220.0", "4220.0", "unbekannt"},
                    LookupCase{"4343.7", "4343.7", "Anlagenübersicht Prog.Nr.Anz (Volvo)"},
                    LookupCase{"4344.0", "4344.0", "unbekannt"}, LookupCase{"-5", "-5.0", "unbekannt"},
                    LookupCase{"-5.0", "-5.0", "unbekannt"},
                    LookupCase{"$82.0", "$82.0", "Einrichtbild1 -> Endlagen"},
                    LookupCase{"0x10", "0x10.0", "Datenträgerhandling (QXB->SPS)"}));

// The first point decides the message. If it is the first or last character, or there is none and
// the byte does not convert, the hint about the form is given. With a point inside, a part that is
// no 32-bit number gives the message about digits. The limit of 0 to 7 is tested last, once both
// parts have converted, which is why "12.-1" gets the message about bits.
INSTANTIATE_TEST_SUITE_P(
    Rejections, IdentifyBitTest,
    testing::Values(
        LookupCase{"", "", "Fehleingabe! (xxx.x)"}, LookupCase{".5", ".5", "Fehleingabe! (xxx.x)"},
        LookupCase{"5.", "5.", "Fehleingabe! (xxx.x)"}, LookupCase{"12.", "12.", "Fehleingabe! (xxx.x)"},
        LookupCase{"130 ", "130 ", "Fehleingabe! (xxx.x)"}, LookupCase{"abc", "abc", "Fehleingabe! (xxx.x)"},
        LookupCase{"1x.2", "1x.2", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"5..1", "5..1", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"1.2.3", "1.2.3", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"+.1", "+.1", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"86.1 ", "86.1 ", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"99999999999.0", "99999999999.0", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"DB59.DBX12.0", "DB59.DBX12.0", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        // A failing byte text wins over a bad bit text.
        LookupCase{"x.9", "x.9", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"12.8", "12.8", "Fehleingabe (Bits nur von 0...7)"},
        LookupCase{"12.-1", "12.-1", "Fehleingabe (Bits nur von 0...7)"}));

// Plain decimal input is read in one pass; at the 32-bit limit and in any
// other form the general conversion rules decide, with the same results.
INSTANTIATE_TEST_SUITE_P(
    PlainDecimalLimits, IdentifyBitTest,
    testing::Values(
        LookupCase{"2147483647", "2147483647.0", "unbekannt"},
        LookupCase{"2147483648", "2147483648", "Fehleingabe! (xxx.x)"},
        LookupCase{"2147483647.7", "2147483647.7", "unbekannt"},
        LookupCase{"2147483648.0", "2147483648.0", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"1.2147483648", "1.2147483648", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"1.2147483647", "1.2147483647", "Fehleingabe (Bits nur von 0...7)"},
        LookupCase{"88.05", "88.05", "HBF-Statusanzeige: Störung"}, LookupCase{"0088", "0088.0", "unbekannt"},
        LookupCase{"88.5.", "88.5.", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
        LookupCase{"0x3A.1", "0x3A.1", "Rücksetzen Tageszähler (QXB->KST)"}));

// BitMeaning answers from a table built from the rules; it must say what
// testing every rule in order says, the later of two overlapping rules
// winning, for every bit and beyond the last named byte.
TEST(BitMeaning, AgreesWithTheRulesInOrderForEveryBit)
{
    // Byte 4343 is the last named one, so the walk goes well past it, and it also starts below 0
    // and tries bits -1 and 8. An index into the table that is not limited first would show up
    // there.
    for (std::int32_t byte = -2; byte <= 4400; ++byte) {
        for (std::int32_t bit = -1; bit <= 8; ++bit) {
            std::string_view expected = kUnknownMeaning;
            for (const auto& rule : BitMeaningRules) {
                if (rule.Matches(byte, bit)) {
                    // There is no break on purpose: a later match must overwrite an earlier one.
                    // Byte 3060 matches two rules and keeps the meaning of the second.
                    expected = rule.meaning;
                }
            }
            // ASSERT stops at the first difference; one wrong rule could otherwise report
            // thousands of the 44030 combinations.
            ASSERT_EQ(BitMeaning(byte, bit), expected) << byte << '.' << bit;
        }
    }
}

// A range names what a word names, over any run of bits: the distinct
// meanings in address order, across rules, and "unbekannt" only when no bit
// is named; bits beyond the last named byte add nothing.
TEST(RangeMeaning, DistinctMeaningsOfAnyRunOfBits)
{
    // 256 bits from 262.0 end just before 294.0, so exactly one meaning is covered and must not be
    // repeated per bit.
    EXPECT_EQ(RangeMeaning(s7::SpanOf(s7::DataRange{262, 0, s7::ElementType::Bool, 256})),
              "Störungen (Nr 1..256)");
    // The four bits are 293.6, 293.7, 294.0 and 294.1, two on each side of the border between two
    // rules.
    EXPECT_EQ(RangeMeaning(s7::SpanOf(s7::DataRange{293, 6, s7::ElementType::Bool, 4})),
              "Störungen (Nr 1..256); Werkstückstatus -> io/nio - vorh./n.vorh");
    EXPECT_EQ(RangeMeaning(s7::SpanOf(s7::DataRange{58, 2, s7::ElementType::Bool, 1})),
              "Rücksetzen Schichtzähler (QXB->KST)");
    EXPECT_EQ(RangeMeaning(s7::SpanOf(s7::DataRange{58, 3, s7::ElementType::Bool, 5})), "unbekannt");
    // 4344 + 61192 = 65536, so this range runs from the first byte after the named ones to the end
    // of the block.
    EXPECT_EQ(RangeMeaning(s7::SpanOf(s7::DataRange{4344, 0, s7::ElementType::Byte, 61192})), "unbekannt");

    const std::string wholeBlock =
        RangeMeaning(s7::SpanOf(s7::DataRange{0, 0, s7::ElementType::Byte, 65536}));
    // The expected start ends with a separator, so a third meaning has to follow the first two.
    EXPECT_TRUE(wholeBlock.starts_with("Direkte Beauftragung (QXB->SPS); Datenträgerhandling (QXB->SPS); "))
        << wholeBlock;
    EXPECT_TRUE(wholeBlock.ends_with("; Erw. Meldungen(Nr 33..768); Anlagenübersicht Prog.Nr.Anz (Volvo)"))
        << wholeBlock;
    // The two rules over bytes 3050 to 3080 share them: the later names
    // them, the earlier only the bytes after.
    EXPECT_NE(wholeBlock.find("; Speziell für Kolbenvormontage; Speziell für Kurbelwelle Rohteile; "),
              std::string::npos);
}

// Bit 0 alone is asked for each base, so this catches a rule that is missing or renamed but says
// nothing about where an area ends.
TEST(BitMeaningRules, CoverWhatTheScreensShow)
{
    // Every area base that a screen counts from is named by the table.
    for (const auto& [byte, meaning] : std::initializer_list<std::pair<int, const char*>>{
             {130, "Einrichtbild1 -> Endlagen"},
             {198, "Einrichtbild1 -> Freigabepfeile"},
             {262, "Störungen (Nr 1..256)"},
             {126, "Meldungen(Nr 1..32)"},
             {1780, "Einschaltbedingungen -> Endlagen"},
             {294, "Werkstückstatus -> io/nio - vorh./n.vorh"},
             {1006, "Gesamtzähler Werkstücke (DB59.DBD1006)"},
         }) {
        EXPECT_EQ(BitMeaning(byte, 0), meaning) << byte;
    }
    EXPECT_EQ(BitMeaning(58, 2), "Rücksetzen Schichtzähler (QXB->KST)");
}

} // namespace
} // namespace tavrino
