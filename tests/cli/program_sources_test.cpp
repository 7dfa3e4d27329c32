#include "cli/program_sources.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "temp_file.h"

namespace tavrino::cli {
namespace {

// More FILEs than are kept open: a missing one among the first and one
// among the rest are both known before anything is read, and the members of
// the symbol in the first file are placed by the declaration in the last,
// which is read for its declarations before its turn.
TEST(ProgramFiles, MoreFilesThanAreKeptOpenAreEachOpenedAtTheirTurn)
{
    std::vector<std::unique_ptr<TempFile>> temps;
    std::vector<std::string> names;
    temps.push_back(std::make_unique<TempFile>("program_files_first.awl", "U \"Panel\".Ack\n"));
    names.push_back(temps.back()->Path());
    names.push_back(temps.back()->Path() + ".missing");
    for (std::size_t i = 0; i < ProgramFiles::kKeptOpen; ++i) {
        temps.push_back(std::make_unique<TempFile>("program_files_" + std::to_string(i) + ".awl",
                                                   "L DB59.DBW " + std::to_string(2 * i) + "\n"));
        names.push_back(temps.back()->Path());
    }
    names.push_back(temps.back()->Path() + ".missing");
    temps.push_back(std::make_unique<TempFile>(
        "program_files_panel.db",
        "DATA_BLOCK \"Panel\"\nSTRUCT\n  Head : ARRAY [0..77] OF BYTE;\n  Ack : BOOL;\n"
        "END_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n"));
    names.push_back(temps.back()->Path());
    const std::vector<std::string_view> operands(names.begin(), names.end());

    std::istringstream in;
    ProgramFiles files(operands, in);
    std::vector<std::size_t> unopened;
    for (std::size_t file = 0; file < operands.size(); ++file) {
        if (!files.OpenError(file).empty()) {
            unopened.push_back(file);
        }
    }
    ASSERT_EQ(unopened, (std::vector<std::size_t>{1, operands.size() - 2}));
    EXPECT_EQ(files.OpenError(1), "cannot open '" + names[1] + "': No such file or directory");

    std::ostringstream notes;
    const plc::ReaderOptions options = files.OptionsFor("Panel", notes);
    EXPECT_EQ(notes.str(), "");
    std::vector<std::string> read;
    for (std::size_t file = 0; file < operands.size(); ++file) {
        std::string addresses;
        const ProgramFiles::Content content = files.Read(
            file, options,
            [&](const plc::Access& access) {
                addresses += access.address ? s7::AddressText(*access.address) : "unresolved";
            },
            notes);
        if (content == ProgramFiles::Content::Program) {
            read.push_back(addresses);
        } else {
            EXPECT_EQ(content, ProgramFiles::Content::NotOpened) << names[file];
        }
    }
    ASSERT_EQ(read.size(), ProgramFiles::kKeptOpen + 2);
    EXPECT_EQ(read.front(), "DB59.DBX78.0");
    EXPECT_EQ(read[ProgramFiles::kKeptOpen], "DB59.DBW" + std::to_string(2 * (ProgramFiles::kKeptOpen - 1)));
    EXPECT_EQ(read.back(), "");
}

} // namespace
} // namespace tavrino::cli
