/*
 * Turns an offset into a line and a column, both from 1, by counting the newlines before it.
 */
#include "cursor.h"

namespace tavrino::s7 {

SourcePosition Cursor::Where() const
{
    return LineCounter(text_).At(position_);
}

SourcePosition LineCounter::At(std::size_t position)
{
    position = position < text_.size() ? position : text_.size();
    // Going back restarts the count from the top, since the starts of earlier lines are not kept.
    if (position < counted_) {
        counted_ = 0;
        line_ = 1;
        lineStart_ = 0;
    }
    for (; counted_ < position; ++counted_) {
        if (text_[counted_] == '\n') {
            ++line_;
            lineStart_ = counted_ + 1;
        }
    }
    return {line_, static_cast<int>(position - lineStart_) + 1};
}

} // namespace tavrino::s7
