// The lines of standard input as they arrive, for a command that answers
// each at once (tail -f list | tavrino-cli identify).
#pragma once

#include <functional>
#include <istream>
#include <string_view>

namespace tavrino::cli {

// Hands each line of `in` to `answer` as soon as it has arrived, without its
// line end (LF or CR LF); blank lines are skipped, and a UTF-8 byte-order
// mark before the first line too. Before it waits for more input it calls
// `idle`, which returns false to stop. Holds no more than one block and the
// line in progress, however long the input.
void ForEachLineAsItArrives(std::istream& in, const std::function<void(std::string_view)>& answer,
                            const std::function<bool()>& idle);

} // namespace tavrino::cli
