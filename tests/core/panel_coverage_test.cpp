#include "core/panel_coverage.h"

#include <gtest/gtest.h>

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
        {3, {s7::Width::Byte, 79, 0}},       // half of the word: partial
        {4, {s7::Width::Bit, 88, 5}},        // nothing on the panel
        {5, {s7::Width::DoubleWord, 78, 0}}, // spans the whole word 79
        {6, {s7::Width::Word, 1008, 0}},     // the upper half of 1006: partial
        {7, {s7::Width::Bit, 58, 0}},
        {8, {s7::Width::DoubleWord, 1002, 0}}, // ends just below 1006: unused
    };
    const CoverageReport report = CheckCoverage(items, tags);
    EXPECT_EQ(report.items, 5u);
    EXPECT_EQ(report.covered, 4u);
    EXPECT_EQ(report.partialTags, 2u);
    EXPECT_EQ(report.unusedTags, 2u);

    std::vector<std::string> findings;
    for (const CoverageFinding& f : report.findings) {
        findings.push_back(std::to_string(static_cast<int>(f.finding)) + " " + (f.item ? f.item->name : "-") +
                           " " + (f.tag ? std::to_string(f.tag->line) : "-"));
    }
    EXPECT_EQ(findings, (std::vector<std::string>{"0 double word 1006 -", "1 - 4", "1 - 8", "2 word 79 3",
                                                  "2 double word 1006 6"}));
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
    const CoverageReport report = CheckCoverage(items, tags, unresolved);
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

} // namespace
} // namespace tavrino
