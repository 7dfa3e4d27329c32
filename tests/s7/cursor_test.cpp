#include "s7/cursor.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrino::s7 {
namespace {

// SkipSpace steps over blanks a word at a time: wherever a run of blanks
// starts and ends, and whatever stops it, it stops where a step of one
// character stops.
TEST(CursorTest, SkipSpaceStopsAtTheFirstCharacterThatIsNoSpace)
{
    const auto expected = [](const std::string& text, std::size_t from) {
        while (from < text.size() && IsSpace(text[from])) {
            ++from;
        }
        return from;
    };
    // A tab, CR and form feed are space too; a line feed, a NUL and a byte
    // with its high bit set (0xA0, a no-break space in Windows-1252) are not.
    for (const char stop : {'x', ';', '\t', '\r', '\f', '\n', '\0', '\xA0', '\x80'}) {
        for (std::size_t length = 0; length <= 20; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text(length, ' ');
                if (at < length) {
                    text[at] = stop;
                }
                for (std::size_t from = 0; from <= length; ++from) {
                    Cursor c(text, from);
                    c.SkipSpace();
                    EXPECT_EQ(c.Position(), expected(text, from))
                        << "length " << length << ", " << int(static_cast<unsigned char>(stop)) << " at "
                        << at << ", from " << from;
                }
            }
        }
    }
}

TEST(CursorTest, SkipSpaceGoesOnOverTabsBetweenBlanks)
{
    Cursor c(std::string_view("  \t         \t  \r   L     MW    34;"));
    c.SkipSpace();
    EXPECT_EQ(c.Peek(), 'L');
    c.Skip();
    c.SkipSpace();
    EXPECT_EQ(c.Rest(), "MW    34;");
}

} // namespace
} // namespace tavrino::s7
