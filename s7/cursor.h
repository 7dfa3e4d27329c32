// A position in an S7 text, moved forward by its readers: an address, a
// member path, a line of a program source or a whole declaration source.
// Where() tells the line and column of the position, for a Problem.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "characters.h"
#include "integers.h"
#include "problem.h"

namespace tavrino::s7 {

// Peek past the end gives '\0'. The readers copy cursors to look ahead, so
// a cursor is small and every step is inline.
class Cursor {
public:
    explicit Cursor(std::string_view text, std::size_t position = 0)
        : text_(text), position_(position < text.size() ? position : text.size())
    {}

    bool AtEnd() const
    {
        return position_ >= text_.size();
    }
    char Peek(std::size_t ahead = 0) const
    {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }
    // True when `c` is next.
    bool Next(char c) const
    {
        return position_ < text_.size() && text_[position_] == c;
    }
    void Skip(std::size_t count = 1)
    {
        position_ = position_ + count < text_.size() ? position_ + count : text_.size();
    }
    // True, and past it, when `c` is next.
    bool Eat(char c)
    {
        if (!Next(c)) {
            return false;
        }
        ++position_;
        return true;
    }
    // True, and past it, when the text goes on with `word` in any case.
    bool EatIgnoringCase(std::string_view word)
    {
        if (!StartsWithIgnoringCase(Rest(), word)) {
            return false;
        }
        position_ += word.size();
        return true;
    }
    // Blanks and tabs; true when there was at least one.
    bool SkipBlanks()
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && IsBlank(text_[position_])) {
            ++position_;
        }
        return position_ > start;
    }
    // The white space of a source line. Most of it is blanks, in runs that
    // STEP 7 pads its columns with: eight at a time while eight follow.
    void SkipSpace()
    {
        if constexpr (std::endian::native == std::endian::little || std::endian::native == std::endian::big) {
            while (text_.size() - position_ >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, text_.data() + position_, sizeof word);
                word ^= 0x2020202020202020; // the blanks are zero bytes
                if (word != 0) {
                    const int bits = std::endian::native == std::endian::little ? std::countr_zero(word)
                                                                                : std::countl_zero(word);
                    position_ += static_cast<std::size_t>(bits) / 8;
                    break;
                }
                position_ += 8;
            }
        }
        while (position_ < text_.size() && IsSpace(text_[position_])) {
            ++position_;
        }
    }
    // The run of letters, digits and '_' here (empty when there is none).
    std::string_view Word()
    {
        return TakeWhile(IsWordChar);
    }
    // The run of letters here.
    std::string_view Letters()
    {
        return TakeWhile(IsLetter);
    }
    // The run of decimal digits here.
    std::string_view Digits()
    {
        return TakeWhile(IsDigit);
    }
    // The decimal number here, at most kNumberCap; nothing without a digit.
    // Its digits are read and counted in one pass: every byte and bit
    // number of a source is read so.
    std::optional<std::int64_t> Number()
    {
        const std::size_t start = position_;
        std::int64_t value = 0;
        while (position_ < text_.size() && IsDigit(text_[position_])) {
            value = value < kNumberCap ? value * 10 + (text_[position_] - '0') : kNumberCap;
            ++position_;
        }
        if (position_ == start) {
            return std::nullopt;
        }
        return value < kNumberCap ? value : kNumberCap;
    }

    std::size_t Position() const
    {
        return position_;
    }
    void SetPosition(std::size_t position)
    {
        position_ = position < text_.size() ? position : text_.size();
    }
    std::string_view Rest() const
    {
        return text_.substr(position_);
    }
    std::string_view Text() const
    {
        return text_;
    }

    // The line and column of the position, counted from the start of the
    // text: for the problems of a line or an address. A reader of a whole
    // source asks a LineCounter instead.
    SourcePosition Where() const;
    // A problem at the position.
    Problem ProblemHere(std::string message) const
    {
        return {Where(), std::move(message)};
    }

private:
    template <typename Class> std::string_view TakeWhile(Class inClass)
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && inClass(text_[position_])) {
            ++position_;
        }
        return text_.substr(start, position_ - start);
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// The line and column of places in one text that are asked for front to
// back, as a reader of a whole source asks for the start of each token: the
// lines are counted once, from the place asked last.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}

    SourcePosition At(std::size_t position);

private:
    std::string_view text_;
    std::size_t counted_ = 0; // the lines are counted up to here
    int line_ = 1;
    std::size_t lineStart_ = 0;
};

} // namespace tavrino::s7
