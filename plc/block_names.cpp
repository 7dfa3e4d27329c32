/*
 * Turns a block's name as written in a call or declaration into one upper-case key, so that
 * different spellings of the same block compare equal as plain strings.
 */
#include "block_names.h"

#include <algorithm>

#include "s7/characters.h"
#include "s7/cursor.h"

namespace tavrino::plc {

using s7::EqualsIgnoringCase;

std::string BlockKey(std::string_view name)
{
    // Built in one string: this runs for every CALL.
    name = s7::TrimSpace(name);
    std::string_view text = name;
    std::string_view number;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        text = name.substr(1, name.size() - 2);
    } else {
        s7::Cursor c(name);
        const std::string_view letters = c.Letters();
        const bool numbered = EqualsIgnoringCase(letters, "FC") || EqualsIgnoringCase(letters, "FB") ||
                              EqualsIgnoringCase(letters, "SFC") || EqualsIgnoringCase(letters, "SFB") ||
                              EqualsIgnoringCase(letters, "DB");
        if (numbered) {
            c.SkipSpace();
            const std::string_view digits = c.Digits();
            // Digits must end the name: a bare FB or FC 12x stays whole as text.
            if (!digits.empty() && c.AtEnd()) {
                // Leading zeros name the same block: FC012 is FC 12.
                text = letters;
                // The cap keeps one digit when all are zeros: 012 is cut at 1 and gives 12, while
                // 000 finds no other digit and is cut at 2, giving 0.
                number = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
            }
        }
    }
    std::string key;
    key.reserve(text.size() + number.size());
    key.append(text).append(number);
    for (char& c : key) {
        c = s7::ToUpper(c);
    }
    return key;
}

} // namespace tavrino::plc
