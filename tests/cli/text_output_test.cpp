#include "cli/text_output.h"

#include <gtest/gtest.h>

namespace tavrino::cli {
namespace {

TEST(JsonString, EscapesWhatJsonForbids)
{
    EXPECT_EQ(JsonString(""), "\"\"");
    EXPECT_EQ(JsonString("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
    EXPECT_EQ(JsonString("\t\r\n"), "\"\\t\\r\\n\"");
    EXPECT_EQ(JsonString(std::string_view("\x00\x01\x1f\x7f", 4)), "\"\\u0000\\u0001\\u001f\\u007f\"");
}

TEST(JsonString, PassesUtf8AndReplacesBrokenBytes)
{
    EXPECT_EQ(JsonString("Störung ✓ 𝄞"), "\"Störung ✓ 𝄞\"");
    EXPECT_EQ(JsonString("a\xff"
                         "b"),
              "\"a\\ufffdb\"");
    // A lone continuation byte, a sequence cut short, an overlong '/' and
    // an encoded surrogate are no UTF-8.
    EXPECT_EQ(JsonString("\x80"), "\"\\ufffd\"");
    EXPECT_EQ(JsonString("\xc3"), "\"\\ufffd\"");
    EXPECT_EQ(JsonString("\xe2\x9c"), "\"\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xc0\xaf"), "\"\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xed\xa0\x80"), "\"\\ufffd\\ufffd\\ufffd\"");
}

} // namespace
} // namespace tavrino::cli
