// The lines of standard input as they arrive, for a command that answers
// each at once (tail -f list | tavrino-cli identify).
#pragma once

#include <array>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>

#include "s7/characters.h"

namespace tavrino::cli {

constexpr bool IsBlankInputLine(std::string_view line)
{
    return s7::TrimBlanks(line).empty();
}

// Hands each line of `in` to `answer` as soon as it has arrived, without its
// line end (LF or CR LF); blank lines are skipped, and a UTF-8 byte-order
// mark before the first line too. Before it waits for more input it calls
// `idle`, which returns false to stop. Holds no more than one block and the
// line in progress, however long the input. A template, so that handing
// over a line costs no call through a pointer.
template <typename Answer, typename Idle>
void ForEachLineAsItArrives(std::istream& in, Answer answer, Idle idle)
{
    std::array<char, 64 * 1024> block;
    std::string partial;
    bool firstLine = true;
    const auto deliver = [&](std::string_view line) {
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(s7::kUtf8ByteOrderMark)) {
                line.remove_prefix(s7::kUtf8ByteOrderMark.size());
            }
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!IsBlankInputLine(line)) {
            answer(line);
        }
    };
    for (;;) {
        // in_avail() counts what is buffered and what the system reports as
        // waiting; when that is nothing, the next read may block.
        if (in.rdbuf()->in_avail() <= 0) {
            if (!idle()) {
                return;
            }
            if (std::istream::traits_type::eq_int_type(in.peek(), std::istream::traits_type::eof())) {
                break;
            }
        }
        std::streamsize got = in.readsome(block.data(), static_cast<std::streamsize>(block.size()));
        if (got <= 0) {
            // A stream buffer that cannot say what is waiting: one byte.
            if (!in.get(block[0])) {
                break;
            }
            got = 1;
        }
        std::string_view data(block.data(), static_cast<std::size_t>(got));
        while (!data.empty()) {
            const void* found = std::memchr(data.data(), '\n', data.size());
            if (found == nullptr) {
                partial.append(data);
                break;
            }
            const std::size_t length =
                static_cast<std::size_t>(static_cast<const char*>(found) - data.data());
            if (partial.empty()) {
                deliver(data.substr(0, length));
            } else {
                partial.append(data.substr(0, length));
                deliver(partial);
                partial.clear();
            }
            data.remove_prefix(length + 1);
        }
    }
    if (!partial.empty()) {
        deliver(partial);
    }
}

} // namespace tavrino::cli
