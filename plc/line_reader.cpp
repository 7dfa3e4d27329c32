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

bool LineReader::Next(std::string_view& line)
{
    std::size_t searched = begin_;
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

bool LineReader::SkipLinesNotStartingWith(std::string_view first)
{
    std::array<bool, 256> wanted{};
    for (const char c : first) {
        wanted[static_cast<unsigned char>(c)] = true;
    }
    bool inLine = false; // begin_ stands inside a line whose start was passed over
    while (true) {
        std::size_t at = begin_;
        if (!inLine) {
            while (at < filled_ && s7::IsSpace(buffer_[at])) {
                ++at;
            }
            if (at < filled_ && wanted[static_cast<unsigned char>(buffer_[at])]) {
                return true;
            }
        }
        if (at < filled_) {
            const char* data = buffer_.data();
            const void* end = std::memchr(data + at, '\n', filled_ - at);
            if (end != nullptr) {
                begin_ = static_cast<std::size_t>(static_cast<const char*>(end) - data) + 1;
                inLine = false;
                continue;
            }
            // The line goes on beyond what is read: what is read of it is
            // done with.
            begin_ = filled_;
            inLine = true;
        }
        // Blanks up to what is read keep the line's start, to look at again
        // when more is read.
        if (!Fill()) {
            return false;
        }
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
