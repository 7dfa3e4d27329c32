#include "cli/source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "plc/declaration.h"
#include "run_command_line.h"
#include "s7/layout.h"

namespace tavrino::cli {

// Found by argument-dependent lookup, so beside SourceDialect.
void PrintTo(SourceDialect dialect, std::ostream* out)
{
    *out << (dialect == SourceDialect::Step7 ? "step7" : "tia");
}

namespace {

std::string Written(SourceDialect dialect, std::string_view name = kDefaultBlockName)
{
    std::ostringstream out;
    WriteSource(out, DeclareDb59(Catalogue()), dialect, name);
    return out.str();
}

// The written source read back by the plc reader and laid out by the rules
// of a standard block: what the PLC will make of it.
struct ReadBack {
    s7::SourceFile source;
    std::optional<s7::BlockLayout> layout;
    std::vector<s7::Placement> elements;
};

ReadBack Read(const std::string& text)
{
    ReadBack back;
    plc::ReadResult read = plc::ReadDeclarations(text);
    EXPECT_FALSE(read.problem) << read.problem->Text();
    back.source = std::move(read.source);
    EXPECT_EQ(back.source.blocks.size(), 1u);
    if (back.source.blocks.size() != 1) {
        return back;
    }
    s7::BlockLayoutResult laid = s7::BlockLayout::Of(back.source, back.source.blocks.front());
    EXPECT_TRUE(laid.layout) << laid.problem->Text();
    back.layout = std::move(laid.layout);
    if (back.layout) {
        back.layout->ForEachElement([&back](const s7::Placement& p) { back.elements.push_back(p); });
    }
    return back;
}

class SourceLayout : public testing::TestWithParam<SourceDialect> {};

TEST_P(SourceLayout, EveryItemAndRangeLiesAtItsAddressAndEveryBitIsDeclaredOnce)
{
    const Db59Declaration declaration = DeclareDb59(Catalogue());
    const ReadBack back = Read(Written(GetParam()));
    ASSERT_TRUE(back.layout);
    const std::int64_t end = (std::int64_t{Catalogue().LastNamedByte()} + 1) * 8;
    EXPECT_EQ(back.layout->Bytes() * 8, end);

    // Every item at exactly its address and width; a word at an odd byte as
    // its bytes, named after it.
    const auto items = Catalogue().Items();
    ASSERT_EQ(declaration.itemPaths.size(), items.size());
    std::vector<bool> named(static_cast<std::size_t>(end), false);
    const auto claim = [&named](s7::BitSpan bits) {
        for (std::int64_t bit = bits.first; bit < bits.end; ++bit) {
            EXPECT_FALSE(named[static_cast<std::size_t>(bit)]) << "bit " << bit << " named twice";
            named[static_cast<std::size_t>(bit)] = true;
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PanelItem& item = items[i];
        const std::vector<std::string>& paths = declaration.itemPaths[i];
        ASSERT_FALSE(paths.empty()) << item.identifier;
        std::int64_t next = s7::SpanOf(item.address).first;
        for (const std::string& path : paths) {
            const s7::ResolveResult resolved = back.layout->Resolve(path);
            ASSERT_TRUE(resolved.placement) << path << ": " << resolved.problem->message;
            if (paths.size() == 1) {
                EXPECT_EQ(resolved.placement->address, item.address) << path;
            } else {
                EXPECT_EQ(resolved.placement->type, "BYTE") << path;
                EXPECT_EQ(resolved.placement->bits.first, next) << path;
                EXPECT_TRUE(path.starts_with(item.identifier.substr(0, 12))) << path;
                EXPECT_NE(item.address.byte % 2, 0) << item.identifier << " is split without need";
            }
            next = resolved.placement->bits.end;
            claim(resolved.placement->bits);
        }
        EXPECT_EQ(next, s7::SpanOf(item.address).end) << item.identifier;
    }

    // Every range by members that together hold exactly its bits.
    const auto ranges = Catalogue().Ranges();
    ASSERT_EQ(declaration.rangePaths.size(), ranges.size());
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        std::int64_t next = ranges[r].bits.first;
        ASSERT_FALSE(declaration.rangePaths[r].empty()) << ranges[r].identifier;
        for (const std::string& path : declaration.rangePaths[r]) {
            const s7::ResolveResult resolved = back.layout->Resolve(path);
            ASSERT_TRUE(resolved.placement) << path << ": " << resolved.problem->message;
            EXPECT_EQ(resolved.placement->bits.first, next) << path;
            next = resolved.placement->bits.end;
            claim(resolved.placement->bits);
        }
        EXPECT_EQ(next, ranges[r].bits.end) << ranges[r].identifier;
    }

    // The elements follow each other without gap or overlap from bit 0 to
    // the end, so no address depends on padding; what no entry names is a
    // reserve.
    std::int64_t next = 0;
    for (const s7::Placement& element : back.elements) {
        EXPECT_EQ(element.bits.first, next) << element.path;
        next = element.bits.end;
        const bool reserve = element.path.starts_with("Reserve_");
        for (std::int64_t bit = element.bits.first; bit < element.bits.end && bit < end; ++bit) {
            EXPECT_NE(named[static_cast<std::size_t>(bit)], reserve) << element.path << " bit " << bit;
        }
    }
    EXPECT_EQ(next, end);
}

INSTANTIATE_TEST_SUITE_P(Dialects, SourceLayout, testing::Values(SourceDialect::Step7, SourceDialect::Tia),
                         [](const testing::TestParamInfo<SourceDialect>& info) {
                             return info.param == SourceDialect::Step7 ? "Step7" : "Tia";
                         });

TEST(Source, HandCheckedAddresses)
{
    const ReadBack back = Read(Written(SourceDialect::Step7));
    ASSERT_TRUE(back.layout);
    const std::vector<std::pair<s7::DataAddress, std::string_view>> checks{
        {{s7::Width::Bit, 130, 0}, "Endlagen.Gruppe[1].F01_Minus"},
        {{s7::Width::Bit, 138, 4}, "Endlagen.Gruppe[3].F03_Minus"},
        {{s7::Width::Bit, 198, 1}, "Freigabepfeile.Gruppe[1].F01_Plus"},
        {{s7::Width::Bit, 195, 7}, "Zeiger_Gruppe[16]"},
        {{s7::Width::Bit, 266, 4}, "Stoerungen[37]"},
        {{s7::Width::Bit, 1780, 0}, "Einschaltbedingungen.B01_Plus"},
        {{s7::Width::Bit, 1791, 7}, "Einschaltbedingungen.B48_Minus"},
        {{s7::Width::Bit, 295, 5}, "Werkstueckstatus.W07_IO"},
        {{s7::Width::Bit, 90, 2}, "Taktart_3"},
        {{s7::Width::DoubleWord, 1006, 0}, "Gesamtzaehler"},
        {{s7::Width::Word, 1010, 0}, "Gesamtzaehler_NIO"},
        {{s7::Width::Bit, 88, 5}, "HBF_Stoerung"},
        {{s7::Width::Byte, 79, 0}, "Einrichtzeile_79"},
        {{s7::Width::Byte, 80, 0}, "Einrichtzeile_80"},
        {{s7::Width::Bit, 4064, 0}, "Erw_Stoerungen[257]"},
        {{s7::Width::Byte, 1475, 0}, "Taktzeitzeilen[1475]"},
        {{s7::Width::Bit, 58, 3}, "Reserve_58_3"},
    };
    for (const auto& [address, path] : checks) {
        EXPECT_EQ(back.layout->PathAt(address), path) << s7::AddressText(address);
    }
    EXPECT_FALSE(back.layout->PathAt({s7::Width::Word, 79, 0}));
}

TEST(Source, TheTextsOfBothDialects)
{
    const std::string step7 = Written(SourceDialect::Step7);
    EXPECT_TRUE(step7.starts_with("DATA_BLOCK DB 59\nTITLE =QXB\n//")) << step7.substr(0, 80);
    EXPECT_TRUE(step7.ends_with("  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n"));
    EXPECT_NE(step7.find("\n   HBF_Stoerung : BOOL ;"), std::string::npos);
    EXPECT_NE(step7.find("// DB59.DBX88.5 HBF-Statusanzeige: Stoerung\n"), std::string::npos);
    EXPECT_NE(step7.find("\n    Gruppe : ARRAY  [1 .. 16 ] OF STRUCT "), std::string::npos);
    EXPECT_NE(step7.find("\n   Gesamtzaehler : DWORD ;"), std::string::npos);
    EXPECT_NE(
        step7.find("// DB59.DBB79 Einrichtzeile BCD-codiert (DB59.DBW79), high byte (a WORD cannot start "
                   "at an odd byte)\n"),
        std::string::npos);

    const std::string tia = Written(SourceDialect::Tia, "Pr\xc3\xbc"
                                                        "fplatz 3");
    EXPECT_TRUE(tia.starts_with("DATA_BLOCK \"Pr\xc3\xbc"
                                "fplatz 3\"\n{ S7_Optimized_Access := 'FALSE' }\n"
                                "VERSION : 0.1\nNON_RETAIN\n//"))
        << tia.substr(0, 80);
    EXPECT_TRUE(tia.ends_with("   END_STRUCT;\n\n\nBEGIN\n\nEND_DATA_BLOCK\n"));
    EXPECT_NE(tia.find("\n         Gruppe : Array[1..16] of Struct "), std::string::npos);
    EXPECT_NE(tia.find("\n      Gesamtzaehler : DWord;"), std::string::npos);
    const ReadBack back = Read(tia);
    ASSERT_EQ(back.source.blocks.size(), 1u);
    EXPECT_EQ(back.source.blocks[0].name.symbol, "Pr\xc3\xbc"
                                                 "fplatz 3");
    EXPECT_FALSE(back.source.blocks[0].optimizedAccess);

    // Only the name given may bring other than ASCII; the rest is ASCII.
    for (const std::string& text : {step7, Written(SourceDialect::Tia)}) {
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return c == '\n' ||
                   (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
        }));
    }
}

// Letters, digits and '_', starting with a letter, at most 24 characters,
// no "__" and no '_' at the end; every member with a comment.
void CheckNames(const std::vector<s7::Member>& members, std::set<std::string>& bad)
{
    for (const s7::Member& member : members) {
        const std::string& name = member.name;
        const bool letters = !name.empty() && std::isalpha(static_cast<unsigned char>(name.front())) &&
                             std::all_of(name.begin(), name.end(), [](char c) {
                                 return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                             });
        if (!letters || name.size() > 24 || name.find("__") != std::string::npos || name.back() == '_' ||
            member.comment.empty()) {
            bad.insert(name);
        }
        const s7::Type& type = member.type;
        if (type.kind == s7::Type::Kind::Struct) {
            CheckNames(type.members, bad);
        } else if (type.kind == s7::Type::Kind::Array) {
            CheckNames(type.element.front().members, bad);
        }
    }
}

TEST(Source, NamesAreShortPlainAndCommented)
{
    const Db59Declaration declaration = DeclareDb59(Catalogue());
    std::set<std::string> bad;
    CheckNames(declaration.members, bad);
    EXPECT_TRUE(bad.empty()) << *bad.begin();
    for (const s7::Member& member : declaration.members) {
        EXPECT_TRUE(member.comment.starts_with("DB59.DB")) << member.name << ": " << member.comment;
    }
    // Structures where the panel repeats itself, not a member per item.
    EXPECT_LT(declaration.members.size(), 200u);
}

TEST(RunSource, WritesTheDialectAndName)
{
    const CommandResult step7 = RunWith({"source"});
    EXPECT_EQ(step7.status, 0);
    EXPECT_EQ(step7.err, "");
    EXPECT_EQ(step7.out, Written(SourceDialect::Step7));
    const CommandResult tia = RunWith({"source", "--name=QXB_Station", "--dialect", "tia"});
    EXPECT_EQ(tia.status, 0);
    EXPECT_EQ(tia.out, Written(SourceDialect::Tia, "QXB_Station"));
    const std::string longest(128, 'x');
    EXPECT_EQ(RunWith({"source", "--dialect=tia", "--name", longest}).status, 0);
    EXPECT_EQ(RunWith({"source", "--name", std::string(24, 'x')}).status, 0);
}

TEST(RunSource, UsageErrorsWriteNothing)
{
    const std::string tooLong(129, 'x');
    const std::string tooLongForStep7(25, 'x');
    const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> cases{
        {{"source", "--dialect", "scl"}, "unknown dialect 'scl'; expected step7 or tia"},
        {{"source", "--dialect"}, "option --dialect needs a value"},
        {{"source", "--name", ""}, "the block name is empty"},
        {{"source", "--name", "Q\"XB"}, "must not contain a double quote"},
        {{"source", "--name", "Q\nXB"}, "must not contain a line break"},
        {{"source", "--name", "Q\tXB"}, "must not contain a control character"},
        {{"source", "--name", "Q\xffXB"}, "not valid UTF-8"},
        {{"source", "--dialect", "tia", "--name", tooLong}, "129 characters; TIA Portal takes at most 128"},
        {{"source", "--name", tooLongForStep7}, "25 characters; a STEP 7 symbol has at most 24"},
        {{"source", "db59.awl"}, "source takes no operand, got 'db59.awl'"},
        {{"source", "--format", "csv"}, "unknown option '--format' for source"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult result = RunWith(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back();
        EXPECT_EQ(result.out, "") << arguments.back();
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

TEST(RunSource, OutputThatCannotBeWrittenExits1)
{
    std::istringstream in;
    std::ostream closed(nullptr);
    std::ostringstream err;
    EXPECT_EQ(RunSource({}, in, closed, err), 1);
    EXPECT_EQ(err.str(), "tavrino-cli: error: could not write the output.\n");
}

} // namespace
} // namespace tavrino::cli
