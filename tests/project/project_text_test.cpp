// The project text file: bytes in, rows out, and the lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "project/project_text.h"
#include "project/windows1252.h"

namespace tavrino::project {
namespace {

// The name becomes the last part of the test's name, so it has to be unique in the list and made
// of letters, digits or underscores.
struct ReadCase {
    const char* name;
    // A std::string, since the content may hold a NUL: a plain literal would end at it, which is
    // why NulInTheValue uses the s suffix.
    std::string bytes;
    std::vector<TextRow> rows;
};

class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, GivesTheRows)
{
    // Compares the whole list, so a missing, extra or reordered row fails as well as a wrong key
    // or value.
    EXPECT_EQ(ParseProjectText(GetParam().bytes), GetParam().rows);
}

using namespace std::string_literals;

// A key runs up to and including its first blank, and a value from the first quote of the line to
// the last. In a new case, mind that \x takes as many hex digits as follow, so a digit or a letter
// a to f right after \x1A needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadTest,
    testing::Values(
        ReadCase{"CrLf", "K1 \"Text 1\"\r\nK2 \"A 4\"\r\n", {{"K1 ", "Text 1"}, {"K2 ", "A 4"}}},
        ReadCase{"Lf", "K1 \"Text 1\"\nK2 \"A 4\"\n", {{"K1 ", "Text 1"}, {"K2 ", "A 4"}}},
        ReadCase{"CarriageReturnsDroppedEverywhere", "K\r1 \"a\rb\"\r\r\n", {{"K1 ", "ab"}}},
        ReadCase{"CtrlZAfterTheLastLine", "K1 \"a\"\n\x1A", {{"K1 ", "a"}}},
        ReadCase{"CtrlZEndsTheData", "K1 \"a\"\n\x1AK2 \"b\"\n", {{"K1 ", "a"}}},
        ReadCase{"UnterminatedLastLineIsLoaded", "K1 \"a\"\nK2 \"b\"", {{"K1 ", "a"}, {"K2 ", "b"}}},
        ReadCase{"UnterminatedLineBeforeCtrlZ", "K1 \"a\"\x1A", {{"K1 ", "a"}}},
        ReadCase{"QuotesInsideTheValue", "K \"say \"hi\" now\" tail\n", {{"K ", "say \"hi\" now"}}},
        ReadCase{"SingleQuote", "K \"open\n", {{"K ", ""}}},
        ReadCase{"AdjacentQuotes", "K \"\"\n", {{"K ", ""}}},
        ReadCase{"NoBlankNoKey", "K1\"v\"\n", {{"", "v"}}},
        ReadCase{"KeyEndsAtTheFirstBlank", "a b \"c d\"\n", {{"a ", "c d"}}},
        ReadCase{"EmptyLinesAreRows", "\n\r\nK \"v\"\n", {{"", ""}, {"", ""}, {"K ", "v"}}},
        ReadCase{
            "Windows1252", "K\xE4 \"\x80 \xFC\x9D\"\n", {{"K\xC3\xA4 ", "\xE2\x82\xAC \xC3\xBC\xC2\x9D"}}},
        ReadCase{"NulInTheValue", "K \"a\0b\"\n"s, {{"K ", "a\0b"s}}}, ReadCase{"Empty", "", {}},
        ReadCase{"OnlyCtrlZ", "\x1AK \"v\"\n", {}}, ReadCase{"OnlyCarriageReturns", "\r\r", {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The code points of a UTF-8 text, each as its own string.
std::vector<std::string> CodePoints(const std::string& utf8)
{
    std::vector<std::string> points;
    for (const char c : utf8) {
        // Of the euro sign's bytes, E2 opens an entry and 82 and AC join it. The text must not
        // begin with a continuation byte, as back() needs an entry.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            points.emplace_back();
        }
        points.back() += c;
    }
    return points;
}

TEST(Windows1252Test, EveryByteValueBecomesADistinctCharacter)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    // Index equals byte value here, since the input holds the bytes in order; the size check below
    // keeps the indexing in bounds.
    const std::vector<std::string> points = CodePoints(DecodeWindows1252(all));
    ASSERT_EQ(points.size(), 256u);
    EXPECT_EQ(std::set<std::string>(points.begin(), points.end()).size(), 256u);
    EXPECT_EQ(points[0x41], "A");
    EXPECT_EQ(points[0x80], "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(points[0x81], "\xC2\x81");     // unassigned: the control character
    EXPECT_EQ(points[0x9F], "\xC5\xB8");     // Y with diaeresis
    EXPECT_EQ(points[0xA0], "\xC2\xA0");
    EXPECT_EQ(points[0xFF], "\xC3\xBF");

    // Through a whole line, every byte but the three that shape the file
    // arrives in the value.
    std::string value;
    // The quote character stays in, since a value ends at the last quote of the line; 256 less 3
    // leaves the 253 characters expected below.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n' && byte != '\x1A') {
            value += static_cast<char>(byte);
        }
    }
    const std::vector<TextRow> rows = ParseProjectText("K \"" + value + "\"\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, DecodeWindows1252(value));
    EXPECT_EQ(CodePoints(rows[0].value).size(), 253u);
}

TEST(FindValueTest, MatchesTheStoredKeyExactly)
{
    const std::vector<TextRow> rows = {{"K1 ", "Text 1"}, {"", "no key"}, {"K1 ", "second"}};
    EXPECT_EQ(FindValue(rows, "K1 "), "Text 1"); // the first match wins
    EXPECT_EQ(FindValue(rows, "K1"), std::nullopt);
    EXPECT_EQ(FindValue(rows, "k1 "), std::nullopt);
    EXPECT_EQ(FindValue(rows, ""), "no key");
    // With no row of an empty key, the empty key still finds an empty text, unlike the absent K1
    // above, which finds nothing.
    EXPECT_EQ(FindValue(std::vector<TextRow>{{"K1 ", "Text 1"}}, ""), "");
}

class ReadFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("tavrino-project-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
};

TEST_F(ReadFileTest, ReadsTheBytesOrSaysWhyNot)
{
    // A CR, a byte above 7F and a Ctrl-Z with more text behind it show that reading neither
    // filters nor cuts; that is left to the parse.
    const std::string bytes = "K1 \"a\"\r\n\xE4\x1A rest";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read; binary mode keeps the line end from being altered.
    std::ofstream(m_dir / "N1.txt", std::ios::binary) << bytes;
    const FileBytes read = ReadProjectFile((m_dir / "N1.txt").string());
    EXPECT_EQ(read.status, FileBytes::Status::Ok);
    EXPECT_EQ(read.bytes, bytes);

    const FileBytes missing = ReadProjectFile((m_dir / "missing.txt").string());
    EXPECT_EQ(missing.status, FileBytes::Status::CannotOpen);
    EXPECT_EQ(missing.error, "No such file or directory");

    // Linux opens a directory and fails to read it; Windows fails to open it.
    const FileBytes directory = ReadProjectFile(m_dir.string());
    EXPECT_NE(directory.status, FileBytes::Status::Ok);
    EXPECT_EQ(directory.bytes, "");
}

} // namespace
} // namespace tavrino::project
