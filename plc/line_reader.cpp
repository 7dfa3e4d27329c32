#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace tavrino::plc {

LineReader::LineReader(std::istream& in, std::size_t blockSize)
    : in_(in), blockSize_(std::max<std::size_t>(blockSize, 1))
{}

bool LineReader::Fill()
{
    if (end_) {
        return false;
    }
    // Move what is left to the front before the buffer grows.
    if (begin_ > 0) {
        buffer_.erase(0, begin_);
        begin_ = 0;
    }
    const std::size_t old = buffer_.size();
    buffer_.resize(old + blockSize_);
    in_.read(buffer_.data() + old, static_cast<std::streamsize>(blockSize_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    buffer_.resize(old + got);
    if (got < blockSize_) {
        end_ = true;
        failed_ = in_.bad();
    }
    return got > 0;
}

std::string_view LineReader::Head(std::size_t size)
{
    while (buffer_.size() - begin_ < size && Fill()) {
    }
    return std::string_view(buffer_).substr(begin_, size);
}

bool LineReader::Next(std::string_view& line)
{
    std::size_t searched = begin_;
    while (true) {
        const char* data = buffer_.data();
        const void* found = std::memchr(data + searched, '\n', buffer_.size() - searched);
        if (found != nullptr) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            line = std::string_view(data + begin_, end - begin_);
            begin_ = end + 1;
            break;
        }
        const std::size_t unsearched = buffer_.size() - begin_;
        if (!Fill()) {
            if (unsearched == 0) {
                return false;
            }
            line = std::string_view(buffer_).substr(begin_);
            begin_ = buffer_.size();
            break;
        }
        searched = begin_ + unsearched;
    }
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

std::string LineReader::Rest()
{
    while (Fill()) {
    }
    std::string rest = buffer_.substr(begin_);
    buffer_.clear();
    begin_ = 0;
    return rest;
}

} // namespace tavrino::plc
