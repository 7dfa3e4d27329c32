#include "cursor.h"

namespace tavrino::s7 {

SourcePosition Cursor::Where() const
{
    if (position_ < counted_) {
        counted_ = 0;
        line_ = 1;
        lineStart_ = 0;
    }
    for (; counted_ < position_; ++counted_) {
        if (text_[counted_] == '\n') {
            ++line_;
            lineStart_ = counted_ + 1;
        }
    }
    return {line_, static_cast<int>(position_ - lineStart_) + 1};
}

} // namespace tavrino::s7
