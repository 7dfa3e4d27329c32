// The lines of a stream, read in large blocks: a source of any size passes
// through a buffer of the longest line's size.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <utility>

namespace tavrino::plc {

class LineReader {
public:
    explicit LineReader(std::istream& in, std::size_t blockSize = 256 * 1024);

    // Up to `size` bytes from the current position, read ahead without
    // taking them: enough to tell a program source from a tag table.
    std::string_view Head(std::size_t size);
    // The next line without its line end (LF or CR LF); false at the end.
    // The text stays valid until the next call.
    bool Next(std::string_view& line);
    // Passes over the lines whose first byte after blanks is none of
    // `first`, without handing them out: Next then gives the line that
    // starts with one. False when no such line is left. For a pass that
    // wants a few lines of a long source.
    bool SkipLinesNotStartingWith(std::string_view first);
    // Everything not yet taken, to the end of the stream.
    std::string Rest();
    // Each block as it is read from the stream goes to `tap` too: another
    // look at the same bytes in the same pass.
    void Tap(std::function<void(std::string_view)> tap)
    {
        tap_ = std::move(tap);
    }
    // A read failed (the end of the stream is no failure).
    bool Failed() const
    {
        return failed_;
    }

private:
    // Reads another block behind what is buffered; false at the end.
    bool Fill();

    std::istream& in_;
    std::size_t blockSize_;
    // Allocated once (and grown for a line longer than a block); the bytes
    // read lie in [begin_, filled_).
    std::string buffer_;
    std::size_t begin_ = 0; // the first byte not taken
    std::size_t filled_ = 0;
    bool end_ = false;
    bool failed_ = false;
    std::function<void(std::string_view)> tap_;
};

} // namespace tavrino::plc
