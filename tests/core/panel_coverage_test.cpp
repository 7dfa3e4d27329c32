#include "core/panel_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavrino {
namespace {

PanelItem Item(std::string item, s7::DataAddress address)
{
    return {ItemKind::Fault, "Screen", std::move(item), "Item", address, std::nullopt, ""};
}

TEST(CheckCoverage, CoveredUncoveredUnusedAndPartial)
{
    const std::vector<PanelItem> items{
        Item("bit 130.0", {s7::Width::Bit, 130, 0}),
        Item("bit 130.1", {s7::Width::Bit, 130, 1}),
        Item("word 79", {s7::Width::Word, 79, 0}),
        Item("double word 1006", {s7::Width::DoubleWord, 1006, 0}),
        Item("bit 58.0", {s7::Width::Bit, 58, 0}),
    };
    const std::vector<Tag> tags{
        {2, {s7::Width::Byte, 130, 0}},      // covers both bits of byte 130
        {3, {s7::Width::Byte, 79, 0}},       // half of the word, which line 5 spans
        {4, {s7::Width::Bit, 88, 5}},        // nothing on the panel
        {5, {s7::Width::DoubleWord, 78, 0}}, // spans the whole word 79
        {6, {s7::Width::Word, 1008, 0}},     // the upper half of 1006: partial
        {7, {s7::Width::Bit, 58, 0}},
        {8, {s7::Width::DoubleWord, 1002, 0}}, // ends just below 1006: unused
    };
    const CoverageReport report = CheckCoverage(items, {}, tags);
    EXPECT_EQ(report.items, 5u);
    EXPECT_EQ(report.covered, 4u);
    EXPECT_EQ(report.partialTags, 1u);
    EXPECT_EQ(report.unusedTags, 2u);

    std::vector<std::string> findings;
    for (const CoverageFinding& f : report.findings) {
        findings.push_back(std::to_string(static_cast<int>(f.finding)) + " " + (f.item ? f.item->name : "-") +
                           " " + (f.tag ? std::to_string(f.tag->line) : "-"));
    }
    EXPECT_EQ(findings,
              (std::vector<std::string>{"0 double word 1006 -", "1 - 4", "1 - 8", "2 double word 1006 6"}));
}

TEST(CheckCoverage, BitsAssignedTwiceWithEveryPlaceThenTheUnresolved)
{
    const std::vector<PanelItem> items{Item("bit 130.0", {s7::Width::Bit, 130, 0}),
                                       Item("word 79", {s7::Width::Word, 79, 0})};
    const std::vector<Tag> tags{
        {3, {s7::Width::Bit, 79, 1}, 0, true},   // inside the word: named by it
        {4, {s7::Width::Bit, 130, 0}, 0, true},  //
        {5, {s7::Width::Bit, 130, 0}, 0, false}, // S, R, T, reads: no assignment
        {6, {s7::Width::Bit, 88, 5}, 1, true},   // no item
        {7, {s7::Width::Bit, 130, 0}, 1, true},  //
        {8, {s7::Width::Bit, 79, 1}, 1, true},   //
        {9, {s7::Width::Bit, 88, 5}, 1, true},   //
        {2, {s7::Width::Bit, 58, 0}, 2, true},   // once only
    };
    const std::vector<Place> unresolved{{0, 10}, {2, 1}};
    const CoverageReport report = CheckCoverage(items, {}, tags, unresolved);
    std::vector<std::string> findings;
    for (const CoverageFinding& f : report.findings) {
        if (f.finding == Finding::WrittenTwice) {
            findings.push_back("twice " + (f.item ? f.item->name : "-") + " " + std::to_string(f.tag->file) +
                               ":" + std::to_string(f.tag->line));
        } else if (f.finding == Finding::Unresolved) {
            findings.push_back("unresolved " + std::to_string(f.place->file) + ":" +
                               std::to_string(f.place->line));
        }
    }
    EXPECT_EQ(findings, (std::vector<std::string>{"twice word 79 0:3", "twice word 79 1:8",
                                                  "twice bit 130.0 0:4", "twice bit 130.0 1:7", "twice - 1:6",
                                                  "twice - 1:9", "unresolved 0:10", "unresolved 2:1"}));
    EXPECT_EQ(report.covered, 1u); // a bit of the word covers only part of it
}

// The findings as "finding item tag-line reason", for comparing in one go.
std::vector<std::string> Listed(const CoverageReport& report)
{
    static constexpr const char* kNames[] = {"uncovered", "unused",      "partial",
                                             "twice",     "panel-input", "unresolved"};
    std::vector<std::string> listed;
    for (const CoverageFinding& f : report.findings) {
        listed.push_back(std::string(kNames[static_cast<int>(f.finding)]) + " " +
                         (f.item ? f.item->name : "-") + " " + (f.tag ? std::to_string(f.tag->line) : "-") +
                         " " + std::string(f.reason));
    }
    return listed;
}

// A tag in an area that the meaning table names is no finding even where
// no item lies; only an address that nothing names is unused. Two byte
// tags together cover the word over them; one alone leaves it partial.
TEST(CheckCoverage, NamedAreasAreUsedAndTagsCoverTogether)
{
    const std::vector<PanelItem> items{Item("word 79", {s7::Width::Word, 79, 0}),
                                       Item("word 1010", {s7::Width::Word, 1010, 0})};
    const std::vector<PanelRange> named{{"Sammelquittierung", "Sammelquittierung (QXB->SPS)", {624, 625}},
                                        {"HBF_Stoerung", "HBF-Statusanzeige: Störung", {709, 710}}};
    const std::vector<Tag> tags{
        {2, {s7::Width::Bit, 78, 0}},    // named, no item: no finding
        {3, {s7::Width::Byte, 79, 0}},   // with line 4 covers the word
        {4, {s7::Width::Byte, 80, 0}},   //
        {5, {s7::Width::Bit, 88, 5}},    // named
        {6, {s7::Width::Bit, 88, 6}},    // named by nothing here: unused
        {7, {s7::Width::Byte, 1011, 0}}, // half of 1010, no other half
        {8, {s7::Width::Bit, 1011, 3}},  // also inside that half
    };
    const CoverageReport report = CheckCoverage(items, named, tags);
    EXPECT_EQ(Listed(report), (std::vector<std::string>{"uncovered word 1010 - ", "unused - 6 ",
                                                        "partial word 1010 7 ", "partial word 1010 8 "}));
    EXPECT_EQ(report.covered, 1u);
    EXPECT_EQ(report.unusedTags, 1u);
    EXPECT_EQ(report.partialTags, 2u);
}

// Two assignments of a bit are one too many unless both lie in one block of
// one file and neither reaches the other there (an if/else made of jumps).
TEST(CheckCoverage, WrittenTwiceUnlessExclusiveInOneBlock)
{
    struct Case {
        const char* what;
        std::size_t files[2];
        std::size_t blocks[2];
        bool exclusive[2];
        bool twice;
    };
    for (const Case& c : {Case{"if/else in one block", {0, 0}, {1, 1}, {true, true}, false},
                          Case{"one reaches the other", {0, 0}, {1, 1}, {true, false}, true},
                          Case{"two blocks", {0, 0}, {1, 2}, {true, true}, true},
                          Case{"two files", {0, 1}, {1, 1}, {true, true}, true}}) {
        std::vector<Tag> tags;
        DoubleAssignments stream;
        for (int k = 0; k < 2; ++k) {
            tags.emplace_back(10 + k, s7::DataAddress{s7::Width::Bit, 262, 0}, c.files[k], true);
            tags.back().block = c.blocks[k];
            tags.back().exclusive = c.exclusive[k];
            stream.Add(tags.back().bits.first, c.files[k], c.blocks[k] == 1 ? "FC 1" : "FC 2",
                       c.exclusive[k]);
        }
        const CoverageReport report = CheckCoverage({}, {}, tags);
        EXPECT_EQ(report.bitsWrittenTwice, c.twice ? 1u : 0u) << c.what;
        EXPECT_EQ(std::count_if(report.findings.begin(), report.findings.end(),
                                [](const CoverageFinding& f) { return f.finding == Finding::WrittenTwice; }),
                  c.twice ? 2 : 0)
            << c.what;
        EXPECT_EQ(stream.Bits(), c.twice ? 1u : 0u) << c.what;
    }
}

// Setting a bit that the panel sends is a finding, with the input's
// meaning; resetting it (the acknowledgement) and setting other bits is not.
TEST(CheckCoverage, SettingABitThatThePanelSends)
{
    const std::vector<PanelRange> named{
        {"Sammelquittierung", "Sammelquittierung (QXB->SPS)", {624, 625}},
        {"Reset_Tageszaehler", "Rücksetzen Tageszähler (QXB->KST)", {465, 466}},
        {"Override", "Override DBW72(QXB->SPS)", {576, 592}},
        {"HBF_Stoerung", "HBF-Statusanzeige: Störung", {709, 710}}};
    std::vector<Tag> tags{
        {2, {s7::Width::Bit, 78, 0}},  // = : sets
        {3, {s7::Width::Bit, 78, 0}},  // R: does not
        {4, {s7::Width::Bit, 58, 1}},  // S
        {5, {s7::Width::Word, 72, 0}}, // := of a value
        {6, {s7::Width::Bit, 88, 5}},  // the PLC's own bit
    };
    for (const std::size_t setting : {0, 2, 3, 4}) {
        tags[setting].setsBit = true;
    }
    const CoverageReport report = CheckCoverage({}, named, tags, {});
    EXPECT_EQ(Listed(report), (std::vector<std::string>{"panel-input - 2 Sammelquittierung (QXB->SPS)",
                                                        "panel-input - 4 Rücksetzen Tageszähler (QXB->KST)",
                                                        "panel-input - 5 Override DBW72(QXB->SPS)"}));
    EXPECT_EQ(report.panelInputWrites, 3u);
    EXPECT_FALSE(SentByPanel("Plus-Taste PBP (SPS->QXB)"));
}

} // namespace
} // namespace tavrino
