#include "identify_command.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "command_line.h"
#include "identify.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

enum class IdentifyFormat { Tsv, Csv, Json };

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Output is written in blocks of about this size, and whenever the input
// has nothing more waiting.
constexpr std::size_t kOutputBlock = 64 * 1024;

// Collects the answers in one buffer that is written in large blocks, so a
// long list costs few writes; Flush hands everything to the stream.
class AnswerWriter {
public:
    AnswerWriter(std::ostream& out, IdentifyFormat format) : out_(out), format_(format)
    {
        buffer_.reserve(kOutputBlock + 1024);
        if (format_ == IdentifyFormat::Csv) {
            buffer_ += "input,address,meaning,error\r\n";
        } else if (format_ == IdentifyFormat::Json) {
            buffer_ += '[';
        }
    }

    void Answer(std::string_view input)
    {
        Identify(input, id_);
        ++count_;
        if (id_.rejected) {
            ++rejected_;
        }
        switch (format_) {
        case IdentifyFormat::Tsv:
            AppendAddressOrDash();
            buffer_ += '\t';
            buffer_ += id_.rejected ? id_.error : id_.meaning;
            buffer_ += '\n';
            break;
        case IdentifyFormat::Csv:
            buffer_ += CsvField(input);
            buffer_ += ',';
            if (id_.address) {
                AppendAddressText(buffer_, *id_.address);
            }
            buffer_ += ',';
            buffer_ += CsvField(id_.rejected ? std::string_view() : id_.meaning);
            buffer_ += ',';
            buffer_ += CsvField(id_.error);
            buffer_ += "\r\n";
            break;
        case IdentifyFormat::Json:
            buffer_ += count_ == 1 ? "\n  {\"input\": " : ",\n  {\"input\": ";
            buffer_ += JsonString(input);
            buffer_ += ", \"address\": ";
            if (id_.address) {
                buffer_ += '"';
                AppendAddressText(buffer_, *id_.address);
                buffer_ += '"';
            } else {
                buffer_ += "null";
            }
            buffer_ += ", \"meaning\": ";
            buffer_ += id_.rejected ? "null" : JsonString(id_.meaning);
            buffer_ += ", \"error\": ";
            buffer_ += id_.rejected ? JsonString(id_.error) : "null";
            buffer_ += '}';
            break;
        }
        if (buffer_.size() >= kOutputBlock) {
            Write();
        }
    }

    void Finish()
    {
        if (format_ == IdentifyFormat::Json) {
            buffer_ += count_ == 0 ? "]\n" : "\n]\n";
        }
    }

    // False when the output can no longer be written.
    bool Flush()
    {
        Write();
        out_.flush();
        return static_cast<bool>(out_);
    }

    std::size_t Count() const
    {
        return count_;
    }
    std::size_t Rejected() const
    {
        return rejected_;
    }

private:
    void AppendAddressOrDash()
    {
        if (id_.address) {
            AppendAddressText(buffer_, *id_.address);
        } else {
            buffer_ += '-';
        }
    }

    void Write()
    {
        if (!buffer_.empty()) {
            out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
            buffer_.clear();
        }
    }

    std::ostream& out_;
    IdentifyFormat format_;
    std::string buffer_;
    Identification id_; // reused, so that its strings keep their capacity
    std::size_t count_ = 0;
    std::size_t rejected_ = 0;
};

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Hands each line of `in` to `answer` as soon as it has arrived, without its
// line end (LF or CR LF); blank lines are skipped, and a UTF-8 byte-order
// mark before the first line too. Before it waits for more input it calls
// `idle`, which returns false to stop. Holds no more than one block and the
// line in progress, however long the input.
template <typename Answer, typename Idle> void ForEachLine(std::istream& in, Answer answer, Idle idle)
{
    std::array<char, 64 * 1024> block;
    std::string partial;
    bool firstLine = true;
    const auto deliver = [&](std::string_view line) {
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(kUtf8ByteOrderMark)) {
                line.remove_prefix(kUtf8ByteOrderMark.size());
            }
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!IsBlankLine(line)) {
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

} // namespace

int RunIdentify(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    IdentifyFormat format = IdentifyFormat::Tsv;
    std::vector<std::string_view> inputs;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions()) {
            continue;
        }
        if (args.Flag("--json")) {
            format = IdentifyFormat::Json;
        } else if (args.Value("--format", value)) {
            if (value == "tsv") {
                format = IdentifyFormat::Tsv;
            } else if (value == "csv") {
                format = IdentifyFormat::Csv;
            } else if (value == "json") {
                format = IdentifyFormat::Json;
            } else {
                throw UsageError("unknown format '" + std::string(value) + "'; expected tsv, csv or json");
            }
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for identify");
        } else {
            inputs.push_back(argument);
        }
    }

    AnswerWriter writer(out, format);
    bool written = true;
    if (!inputs.empty()) {
        for (const std::string_view input : inputs) {
            writer.Answer(input);
        }
    } else {
        ForEachLine(
            in, [&writer](std::string_view line) { writer.Answer(line); },
            [&]() { return written = writer.Flush(); });
        if (in.bad()) {
            writer.Flush();
            err << kProgram << ": error: could not read standard input.\n";
            return kExitRejected;
        }
    }
    writer.Finish();
    if (!written || !writer.Flush()) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitRejected;
    }
    if (writer.Rejected() > 0) {
        err << kProgram << ": ";
        if (writer.Count() == 1) {
            err << "the address was not understood.\n";
        } else {
            err << writer.Rejected() << " of the " << writer.Count() << " addresses "
                << (writer.Rejected() == 1 ? "was" : "were") << " not understood.\n";
        }
        return kExitRejected;
    }
    return kExitOk;
}

} // namespace tavrino::cli
