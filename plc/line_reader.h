// The lines of a stream, read in large blocks: a source of any size passes
// through a buffer of the longest line's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <istream>
#include <span>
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
    // The text stays valid until the next call. Inline for the line whose
    // end is read already, as nearly every one is: the call cost more than
    // the search.
    bool Next(std::string_view& line)
    {
        const char* const data = buffer_.data();
        const void* found = std::memchr(data + begin_, '\n', filled_ - begin_);
        if (found == nullptr) {
            return NextReading(line);
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        line = std::string_view(data + begin_, end - begin_);
        begin_ = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return true;
    }
    // A word looked for in any case: where one of its bytes that is rare in
    // sources stands (memchr, in both cases), the rest is compared.
    class Word {
    public:
        // `word` in upper case: its letters match either case. `rare` is the
        // index of the byte looked for first.
        Word(std::string_view word, std::size_t rare);
        // Where the word first stands wholly in [from, to); `to` if nowhere.
        std::size_t Find(const char* data, std::size_t from, std::size_t to) const;
        std::size_t Size() const
        {
            return word_.size();
        }

    private:
        std::string word_;
        std::size_t rare_;
        char upper_;
        char lower_;
    };
    // Passes over the lines that do not start, after blanks, with one of
    // `words` (four at most), without splitting them: Next then gives the
    // line that does.
    // False when no such line is left. For a pass that wants a few lines of
    // a long source; what was found is kept for the next call with the same
    // words.
    bool SkipToLineStartingWith(std::span<const Word> words);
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
    // Next, for a line whose end is not read yet (or the last one).
    bool NextReading(std::string_view& line);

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
    // Where the words SkipToLineStartingWith looks for stand next in the
    // buffer, for the words last looked for.
    static constexpr std::size_t kWords = 4;
    static constexpr std::size_t kUnknown = SIZE_MAX;
    std::array<std::size_t, kWords> wordAt_{};
    const Word* wordsSought_ = nullptr;
};

} // namespace tavrino::plc
