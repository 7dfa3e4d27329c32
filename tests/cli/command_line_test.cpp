#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_command_line.h"

namespace tavrino::cli {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What the bash completion reads: one line per command, name and summary,
// and every name listed is one the dispatcher runs (it names itself in the
// usage error for an option it does not take) and --help describes.
TEST(CommandList, EveryCommandListedRunsAndHasItsPartOfTheHelp)
{
    const CommandResult listed = RunWith({"--commands"});
    EXPECT_EQ(listed.status, kExitOk);
    EXPECT_EQ(listed.err, "");
    const std::string help = RunWith({"--help"}).out;
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_EQ(lines.size(), 9u) << listed.out;
    std::string names;
    for (const std::string& line : lines) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string name = line.substr(0, tab);
        EXPECT_GT(line.size(), tab + 1) << "no summary: " << line;
        EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
        names += name + ' ';

        const CommandResult run = RunWith({name, "--frobnicate"});
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find("unknown option '--frobnicate' for " + name), std::string::npos) << run.err;
        EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
    }
    EXPECT_EQ(names, "identify map annotate coverage texts source xref read watch ");
}

TEST(CommandList, TakesNoArgumentAndGivesWayToHelp)
{
    const CommandResult extra = RunWith({"--commands", "map"});
    EXPECT_EQ(extra.status, kExitUsage);
    EXPECT_EQ(extra.out, "");
    EXPECT_EQ(extra.err, "tavrino-cli: error: --commands takes no argument.\nTry 'tavrino-cli --help'.\n");
    EXPECT_TRUE(RunWith({"--commands", "--help"}).out.starts_with("Usage: tavrino-cli COMMAND"));
    EXPECT_NE(RunWith({"--help"}).out.find("\n  --commands     list the commands"), std::string::npos);
}

} // namespace
} // namespace tavrino::cli
