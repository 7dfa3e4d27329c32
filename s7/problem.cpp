/*
 * Puts the position before the message, or leaves it out when the line is not positive.
 */
#include "problem.h"

namespace tavrino::s7 {

std::string Problem::Text() const
{
    if (position.line <= 0) {
        return message;
    }
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column) + ": " +
           message;
}

} // namespace tavrino::s7
