#include "line_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "s7/characters.h"

namespace tavrino::plc {

LineReader::LineReader(std::istream& in, std::size_t blockSize)
    : in_(in), blockSize_(std::max<std::size_t>(blockSize, 1)), buffer_(2 * blockSize_, '\0')
{}

bool LineReader::Fill()
{
    if (end_) {
        return false;
    }
    // What SkipToLineStartingWith found moves, and more may follow.
    wordAt_.fill(kUnknown);
    // Move what is left to the front, and grow only for a line longer than
    // the buffer.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, filled_ - begin_);
        filled_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - filled_ < blockSize_) {
        buffer_.resize(std::max(2 * buffer_.size(), filled_ + blockSize_));
    }
    in_.read(buffer_.data() + filled_, static_cast<std::streamsize>(blockSize_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (tap_ && got > 0) {
        tap_(std::string_view(buffer_.data() + filled_, got));
    }
    filled_ += got;
    if (got < blockSize_) {
        end_ = true;
        failed_ = in_.bad();
    }
    return got > 0;
}

std::string_view LineReader::Head(std::size_t size)
{
    while (filled_ - begin_ < size && Fill()) {
    }
    return std::string_view(buffer_.data() + begin_, std::min(size, filled_ - begin_));
}

bool LineReader::NextReading(std::string_view& line)
{
    // The inline Next searched what is buffered.
    std::size_t searched = filled_;
    while (true) {
        const char* data = buffer_.data();
        const void* found = std::memchr(data + searched, '\n', filled_ - searched);
        if (found != nullptr) {
            const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            line = std::string_view(data + begin_, end - begin_);
            begin_ = end + 1;
            break;
        }
        const std::size_t unsearched = filled_ - begin_;
        if (!Fill()) {
            if (unsearched == 0) {
                return false;
            }
            line = std::string_view(buffer_.data() + begin_, filled_ - begin_);
            begin_ = filled_;
            break;
        }
        searched = begin_ + unsearched;
    }
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

namespace {

// Letters in upper case, every other byte as it is.
constexpr std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return table;
}();

unsigned char Folded(char c)
{
    return kFolded[static_cast<unsigned char>(c)];
}

} // namespace

LineReader::Word::Word(std::string_view word, std::size_t rare)
    : word_(word), rare_(std::min(rare, word.empty() ? 0 : word.size() - 1)),
      upper_(word.empty() ? '\0' : word[rare_]),
      lower_(upper_ >= 'A' && upper_ <= 'Z' ? static_cast<char>(upper_ - 'A' + 'a') : upper_)
{}

std::size_t LineReader::Word::Find(const char* data, std::size_t from, std::size_t to) const
{
    const std::size_t size = word_.size();
    if (size == 0 || from + size > to) {
        return size == 0 ? std::min(from, to) : to;
    }
    // The rare byte in either case: the nearer of the two is tried first.
    const std::size_t last = to - size + rare_ + 1; // the rare byte stands before this
    const auto next = [&](char c, std::size_t at) {
        const void* found = at < last ? std::memchr(data + at, c, last - at) : nullptr;
        return found == nullptr ? last : static_cast<std::size_t>(static_cast<const char*>(found) - data);
    };
    std::size_t upper = next(upper_, from + rare_);
    std::size_t lower = lower_ == upper_ ? last : next(lower_, from + rare_);
    while (true) {
        const std::size_t at = std::min(upper, lower);
        if (at == last) {
            return to;
        }
        const std::size_t start = at - rare_;
        std::size_t i = 0;
        while (i < size && Folded(data[start + i]) == static_cast<unsigned char>(word_[i])) {
            ++i;
        }
        if (i == size) {
            return start;
        }
        if (at == upper) {
            upper = next(upper_, at + 1);
        } else {
            lower = next(lower_, at + 1);
        }
    }
}

bool LineReader::SkipToLineStartingWith(std::span<const Word> words)
{
    std::size_t longest = 1;
    for (const Word& word : words) {
        longest = std::max(longest, word.Size());
    }
    // Where each word stands next in what is read (from `from` on), kept
    // from call to call: the search of the one found farther is not
    // repeated for each nearer one.
    std::array<std::size_t, kWords>& next = wordAt_;
    const std::size_t count = std::min(words.size(), next.size());
    if (words.data() != wordsSought_) {
        wordsSought_ = words.data();
        next.fill(kUnknown);
    }
    std::size_t from = begin_;
    std::size_t lineEnds = begin_; // no line ends between begin_ and this
    while (true) {
        const char* const data = buffer_.data();
        std::size_t nearest = filled_;
        for (std::size_t w = 0; w < count; ++w) {
            if (next[w] == kUnknown || next[w] < from) {
                next[w] = words[w].Find(data, from, filled_);
            }
            nearest = std::min(nearest, next[w]);
        }
        if (nearest == filled_) {
            // None in what is read: keep the start of its last line (a word
            // never crosses a line's end), and look again at the bytes
            // where a word may have been cut.
            for (std::size_t at = filled_; at > std::max(begin_, lineEnds); --at) {
                if (data[at - 1] == '\n') {
                    begin_ = at;
                    break;
                }
            }
            const std::size_t again = std::max(begin_, filled_ - std::min(filled_, longest - 1));
            const std::size_t kept = again - begin_;
            const std::size_t known = filled_ - begin_;
            if (!Fill()) {
                return false;
            }
            from = begin_ + kept;
            lineEnds = begin_ + known;
            continue;
        }
        // A line's first word when only blanks come before it on its line.
        std::size_t start = nearest;
        while (start > begin_ && s7::IsSpace(data[start - 1])) {
            --start;
        }
        if (start == begin_ || data[start - 1] == '\n') {
            begin_ = start;
            return true;
        }
        from = nearest + 1;
    }
}

std::string LineReader::Rest()
{
    while (Fill()) {
    }
    std::string rest(buffer_.data() + begin_, filled_ - begin_);
    begin_ = filled_;
    return rest;
}

} // namespace tavrino::plc
