/*
 * Checks the entry point that accepts an address in many spellings and answers with data in DB59
 * and its meaning, or with the reason for a rejection. Text that names no S7 area goes through the
 * panel's lookup and keeps its German messages, while full addresses and ranges are read as S7
 * notation and rejected in English. One parameterised test checks address, meaning and error
 * together for all tables of cases. Two further tests reuse one Identification, because nothing of
 * an earlier answer may survive the next call.
 */
#include "core/identify.h"

#include <gtest/gtest.h>

namespace tavrino {
namespace {

struct IdentifyCase {
    const char* input;
    const char* address; // STEP 7 text, or "-" when rejected
    const char* text;    // the meaning, or the reason for the rejection
};

// Quoted, so that an empty input or a trailing blank can be seen in the test's output.
void PrintTo(const IdentifyCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class IdentifyTest : public testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyTest, AddressAndMeaning)
{
    const auto& c = GetParam();
    const Identification id = Identify(c.input);
    std::string address;
    // This runs for rejected input too; whatever it leaves in the string is then ignored in favour
    // of "-".
    id.AppendStep7Text(address);
    // Naming data and being accepted are separate questions. "-5.0" is accepted and has the
    // meaning "unbekannt", but lies outside the block and so shows "-" here, while "88.8" shows
    // "-" because it is rejected.
    EXPECT_EQ(id.NamesData() ? address : "-", c.address);
    EXPECT_EQ(id.Accepted() ? id.meaning : id.error, c.text);
    // Exactly one of the two texts may be filled. Without this check a stale or extra text beside
    // the right one would go unnoticed.
    EXPECT_EQ(id.Accepted() ? id.error : id.meaning, "");
}

// Panel input goes through the panel's lookup unchanged: its normalisation,
// its number rules and its German messages.
INSTANTIATE_TEST_SUITE_P(
    PanelInput, IdentifyTest,
    testing::Values(IdentifyCase{"88.5", "DB59.DBX88.5", "HBF-Statusanzeige: Störung"},
                    IdentifyCase{"89", "DB59.DBX89.0", "HBF-Statusanzeige: Teilbearbeitung"},
                    IdentifyCase{"087.4", "DB59.DBX87.4", "Bewegung (+) ausgelöst (grosser Pfeil)"},
                    IdentifyCase{"58.01", "DB59.DBX58.1", "Rücksetzen Tageszähler (QXB->KST)"},
                    IdentifyCase{"$57.4", "DB59.DBX87.4", "Bewegung (+) ausgelöst (grosser Pfeil)"},
                    IdentifyCase{"x10", "DB59.DBX16.0", "Datenträgerhandling (QXB->SPS)"},
                    IdentifyCase{"196.0", "DB59.DBX196.0", "unbekannt"},
                    IdentifyCase{"88.8", "-", "Fehleingabe (Bits nur von 0...7)"},
                    IdentifyCase{"88.", "-", "Fehleingabe! (xxx.x)"},
                    IdentifyCase{"", "-", "Fehleingabe! (xxx.x)"},
                    IdentifyCase{"88.5 ", "-", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
                    IdentifyCase{"8a.5", "-", "Fehleingabe! (nur Zahlen und Punkte eingeben!)"},
                    // Letters that name no S7 area are the panel's input too.
                    IdentifyCase{"X57.8", "-", "Fehleingabe (Bits nur von 0...7)"},
                    IdentifyCase{"x1F.", "-", "Fehleingabe! (xxx.x)"},
                    IdentifyCase{"Zeile 5", "-", "Fehleingabe! (xxx.x)"},
                    // The panel's meaning, but no address outside the block.
                    IdentifyCase{"-5.0", "-", "unbekannt"}, IdentifyCase{"-5", "-", "unbekannt"},
                    IdentifyCase{"xFFFFFFFF.0", "-", "unbekannt"},
                    IdentifyCase{"65535.7", "DB59.DBX65535.7", "unbekannt"},
                    IdentifyCase{"65536.0", "-", "unbekannt"}));

// Whatever the spelling, the answer uses one STEP 7 form: leading zeros, the percent sign and a
// type after the colon disappear. A type counts only by its width, so INT gives the 16-bit DBW,
// and REAL and DW give the 32-bit DBD. An address in another block or area is refused with the
// part that does not fit, and "DB59.DBW79.1" is refused because a bit number belongs to DBX alone.
INSTANTIATE_TEST_SUITE_P(
    FullAddresses, IdentifyTest,
    testing::Values(
        IdentifyCase{"DB59.DBX087.4", "DB59.DBX87.4", "Bewegung (+) ausgelöst (grosser Pfeil)"},
        IdentifyCase{"%DB59.DBX130.0:BOOL", "DB59.DBX130.0", "Einrichtbild1 -> Endlagen"},
        IdentifyCase{"DB59.DBX58.3", "DB59.DBX58.3", "unbekannt"},
        IdentifyCase{"%DB59.DBW79", "DB59.DBW79", "Einrichtzeile BCD-codiert (DB59.DBW79)"},
        IdentifyCase{"DB59,DW1006", "DB59.DBD1006", "Gesamtzähler Werkstücke (DB59.DBD1006)"},
        IdentifyCase{"DB60.DBX1.0", "-", "data block DB60 is not DB59; only DB59 addresses are understood"},
        IdentifyCase{"M10.0", "-", "area M is not data block DB59; only DB59 addresses are understood"},
        IdentifyCase{"DB59.DBW79.1", "-", "a word address takes no bit number"},
        IdentifyCase{"DB59,INT79", "DB59.DBW79", "Einrichtzeile BCD-codiert (DB59.DBW79)"},
        IdentifyCase{"DB59,REAL1006", "DB59.DBD1006", "Gesamtzähler Werkstücke (DB59.DBD1006)"},
        IdentifyCase{"%DB59.DBW79:INT", "DB59.DBW79", "Einrichtzeile BCD-codiert (DB59.DBW79)"},
        IdentifyCase{"%I0.0", "-", "area I is not data block DB59; only DB59 addresses are understood"}));

// The three inputs are ordered so that each call has to clear what the one before set: first a
// rejection for another area, then an accepted input without an address, then one with an address.
// Swapping them would leave some of these resets untested.
TEST(Identify, ReusedResultForgetsThePreviousAnswer)
{
    Identification id;
    Identify("DB60.DBX1.0", id);
    EXPECT_TRUE(id.rejected && id.otherArea);
    Identify("-5", id);
    // Acceptance alone is not enough here; the flag for another area and the error text from DB60
    // must be gone as well.
    EXPECT_TRUE(id.Accepted() && !id.otherArea && !id.address && id.error.empty());
    EXPECT_EQ(id.meaning, "unbekannt");
    Identify("88.5", id);
    // Reading the address relies on the call having set it, which the input "-5" just before did
    // not.
    EXPECT_EQ(s7::AddressText(*id.address), "DB59.DBX88.5");
    EXPECT_EQ(id.meaning, "HBF-Statusanzeige: Störung");
}

// A byte, word or double word lists the named meanings of its bits in
// address order, each once; unnamed bits add nothing unless none is named.
INSTANTIATE_TEST_SUITE_P(
    CoveredBytes, IdentifyTest,
    testing::Values(IdentifyCase{"DB59.DBB58", "DB59.DBB58",
                                 "Rücksetzen Gesamtzähler (QXB->KST); Rücksetzen Tageszähler (QXB->KST); "
                                 "Rücksetzen Schichtzähler (QXB->KST)"},
                    IdentifyCase{"DB59.DBW87", "DB59.DBW87",
                                 "Bewegung (+) ausgelöst (grosser Pfeil); Bewegung (-) ausgelöst (grosser "
                                 "Pfeil); Sammelbit Störungen; Sammelbit Ablaufstörungen; Sammelbit "
                                 "Warn/Betriebsmeldungen; HBF-Statusanzeige: Störung; HBF-Statusanzeige: "
                                 "Grundstellung; HBF-Statusanzeige: Fertigmeldung"},
                    IdentifyCase{"DB59.DBW80", "DB59.DBW80", "Einrichtzeile BCD-codiert (DB59.DBW79)"},
                    IdentifyCase{"DB59.DBD192", "DB59.DBD192",
                                 "Einrichtbild1 -> Endlagen; Einrichtbild1 -> Zeiger Gruppe"},
                    IdentifyCase{"DB59.DBD1008", "DB59.DBD1008",
                                 "Gesamtzähler Werkstücke (DB59.DBD1006); Gesamtzähler NIO (DB59.DBW1010)"},
                    IdentifyCase{"DB59.DBW196", "DB59.DBW196", "unbekannt"}));

// A range is named by its ANY pointer and, as a word is, by the distinct
// meanings of its bits; in every spelling one element of a width is that
// address.
INSTANTIATE_TEST_SUITE_P(
    Ranges, IdentifyTest,
    testing::Values(
        IdentifyCase{"P#DB59.DBX262.0 BOOL 256", "P#DB59.DBX262.0 BOOL 256", "Störungen (Nr 1..256)"},
        IdentifyCase{"%DB59.DBX262.0:BOOL[256]", "P#DB59.DBX262.0 BOOL 256", "Störungen (Nr 1..256)"},
        IdentifyCase{"DB59.262,x0,256", "P#DB59.DBX262.0 BOOL 256", "Störungen (Nr 1..256)"},
        IdentifyCase{"P#DB59.DBX293.6 BOOL 4", "P#DB59.DBX293.6 BOOL 4",
                     "Störungen (Nr 1..256); Werkstückstatus -> io/nio - vorh./n.vorh"},
        IdentifyCase{"%DB59:1010:INT[3]", "P#DB59.DBX1010.0 INT 3",
                     "Gesamtzähler NIO (DB59.DBW1010); Tageszähler gesamt (DB59.DBW1012); Tageszähler NIO "
                     "(DB59.DBW1014)"},
        IdentifyCase{"%DB59:1006:LREAL", "P#DB59.DBX1006.0 LREAL 1",
                     "Gesamtzähler Werkstücke (DB59.DBD1006); Gesamtzähler NIO (DB59.DBW1010); Tageszähler "
                     "gesamt (DB59.DBW1012)"},
        IdentifyCase{"P#DB59.DBX196.0 BYTE 2", "P#DB59.DBX196.0 BYTE 2", "unbekannt"},
        IdentifyCase{"%DB59:130.0:BOOL", "DB59.DBX130.0", "Einrichtbild1 -> Endlagen"},
        IdentifyCase{"DB59.79,w", "DB59.DBW79", "Einrichtzeile BCD-codiert (DB59.DBW79)"},
        IdentifyCase{"P#DB59.DBX79.0 INT 1", "DB59.DBW79", "Einrichtzeile BCD-codiert (DB59.DBW79)"},
        IdentifyCase{"P#DB59.DBX262.0 BOOL 0", "-",
                     "a count of 0 names no element; the count must be at least 1"},
        IdentifyCase{"P#M10.0 BYTE 4", "-",
                     "area M is not data block DB59; only DB59 addresses are understood"}));

// Address and range exclude each other, so the calls go from a range to a single bit and then to a
// rejected range. Each step would show a field left over from the one before.
TEST(Identify, ReusedResultForgetsThePreviousRange)
{
    Identification id;
    Identify("P#DB59.DBX262.0 BOOL 256", id);
    EXPECT_TRUE(id.range && !id.address);
    // 256 bits from bit 2096 end at 2352, which is bit 0 of byte 294 and no longer part of the
    // range.
    EXPECT_EQ(id.Bits(), (s7::BitSpan{262 * 8, 294 * 8}));
    Identify("88.5", id);
    EXPECT_TRUE(id.address && !id.range);
    // The start is the same valid one as in the first call, so the rejection comes from the
    // negative count alone.
    Identify("P#DB59.DBX262.0 BOOL -1", id);
    EXPECT_TRUE(!id.NamesData() && id.rejected);
    // Without data the span must be the default one, not the bits of 88.5 from the call before.
    EXPECT_EQ(id.Bits(), s7::BitSpan{});
}

} // namespace
} // namespace tavrino
