#include "text_output.h"

#include <cstdint>

#include "s7/characters.h"

namespace tavrino::cli {

std::string JsonString(std::string_view text)
{
    std::string json;
    AppendJsonString(json, text);
    return json;
}

void AppendJsonString(std::string& json, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    json += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= 0x80) {
            const std::size_t length = s7::Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                json += "\\ufffd";
                ++i;
            } else {
                json += text.substr(i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (code < 0x20 || code == 0x7F) {
                json += "\\u00";
                json += kHex[code >> 4];
                json += kHex[code & 0x0F];
            } else {
                json += c;
            }
        }
        ++i;
    }
    json += '"';
}

} // namespace tavrino::cli
