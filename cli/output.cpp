/*
 * Parses the output format options and streams table rows in the chosen format. Each cell goes
 * through BeginCell, which writes what stands before it, and its value is appended to one string
 * buffer. EndRow closes the row and passes the buffer on once it has reached a block's size.
 * Callers finish with EndDocument and then Flush, because the last partial block leaves the buffer
 * only there.
 */
#include "output.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "csv.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

constexpr std::size_t kOutputBlock = 64 * 1024;

struct FormatName {
    OutputFormat format;
    std::string_view name;
};
// Excel is left out, so `--format excel` is refused as unknown; --excel selects it instead.
constexpr std::array<FormatName, 3> kFormats{{
    {OutputFormat::Csv, "csv"},
    {OutputFormat::Tsv, "tsv"},
    {OutputFormat::Json, "json"},
}};

// "csv, tsv or json", the default first.
std::string FormatList(OutputFormat defaultFormat)
{
    std::string list;
    std::size_t listed = 0;
    const auto add = [&](std::string_view name) {
        // `listed` counts the names already added. With Json as the default the steps give "json",
        // then ", csv", then " or tsv". A default outside the table adds nothing in the first
        // loop, and the list keeps table order.
        list += listed == 0 ? "" : listed == kFormats.size() - 1 ? " or " : ", ";
        list += name;
        ++listed;
    };
    for (const FormatName& entry : kFormats) {
        if (entry.format == defaultFormat) {
            add(entry.name);
        }
    }
    for (const FormatName& entry : kFormats) {
        if (entry.format != defaultFormat) {
            add(entry.name);
        }
    }
    return list;
}

} // namespace

bool ReadFormatOption(ArgumentReader& args, OutputFormat& format, OutputFormat defaultFormat)
{
    std::string_view value;
    if (!args.Value("--format", value)) {
        return false;
    }
    for (const FormatName& entry : kFormats) {
        if (entry.name == value) {
            format = entry.format;
            return true;
        }
    }
    throw UsageError("unknown format '" + std::string(value) + "'; expected " + FormatList(defaultFormat));
}

bool TableFormatOption::Read(ArgumentReader& args)
{
    if (args.Flag("--excel")) {
        excel_ = true;
        return true;
    }
    // Read into a local first: format_ must stay empty until --format is really met, since Given
    // and Format test it.
    OutputFormat format = default_;
    if (!ReadFormatOption(args, format, default_)) {
        return false;
    }
    format_ = format;
    return true;
}

OutputFormat TableFormatOption::Format(OutputFormat defaultFormat) const
{
    if (!excel_) {
        return format_.value_or(defaultFormat);
    }
    // Checked here and not in Read, because the two options may come in either order. An explicit
    // csv agrees with --excel and still gives Excel.
    if (format_ && *format_ != OutputFormat::Csv) {
        throw UsageError("--excel writes CSV; it cannot go with --format " +
                         std::string(*format_ == OutputFormat::Tsv ? "tsv" : "json"));
    }
    return OutputFormat::Excel;
}

RecordWriter::RecordWriter(std::ostream& out, OutputFormat format, std::span<const std::string_view> columns)
    : RecordWriter(out, format, columns, Layout{})
{}

// The initialiser of separator_ calls Separator(), which reads format_, so format_ must stay
// declared before separator_. JSON's '\0' is never written.
RecordWriter::RecordWriter(std::ostream& out, OutputFormat format, std::span<const std::string_view> columns,
                           Layout layout)
    : out_(out), format_(format), columns_(columns), layout_(layout), separator_(Separator().value_or('\0'))
{
    // The extra room lets the row that crosses the block size fit, unless it is long, without the
    // buffer growing.
    buffer_.reserve(kOutputBlock + 4096);
    if (format_ == OutputFormat::Excel) {
        buffer_ += "\xEF\xBB\xBF";
    }
    if (format_ == OutputFormat::Json) {
        buffer_ += layout_.jsonOpening;
        return;
    }
    if (layout_.header) {
        for (const std::string_view column : columns_) {
            Text(column);
        }
        // The header is no row.
        EndRow();
        rows_ = 0;
    }
}

void RecordWriter::BeginCell()
{
    if (format_ == OutputFormat::Json) {
        // The first cell opens the JSON object, so a row needs at least one cell before EndRow
        // adds the closing brace. rows_ counts finished rows, hence no comma before the first.
        if (cell_ == 0) {
            buffer_ += rows_ == 0 ? "\n  {" : ",\n  {";
        } else {
            buffer_ += ", ";
        }
        // The index is not checked: a JSON row may hold no more cells than there are columns.
        AppendJsonString(buffer_, columns_[cell_]);
        buffer_ += ": ";
    } else if (cell_ > 0) {
        buffer_ += separator_;
    }
    ++cell_;
}

namespace {

void AppendText(std::string& out, OutputFormat format, std::string_view text)
{
    switch (format) {
    case OutputFormat::Csv:
        AppendQuotedCell(out, text, ',');
        break;
    case OutputFormat::Excel:
        AppendQuotedCell(out, text, ';');
        break;
    case OutputFormat::Tsv:
        AppendTsvField(out, text);
        break;
    case OutputFormat::Json:
        AppendJsonString(out, text);
        break;
    }
}

} // namespace

void RecordWriter::Text(std::string_view text)
{
    BeginCell();
    AppendText(buffer_, format_, text);
}

std::string RecordWriter::Encode(std::string_view text) const
{
    std::string encoded;
    AppendText(encoded, format_, text);
    return encoded;
}

void RecordWriter::Encoded(std::string_view encoded)
{
    BeginCell();
    buffer_ += encoded;
}

std::optional<char> RecordWriter::Separator() const
{
    switch (format_) {
    case OutputFormat::Csv:
        return ',';
    case OutputFormat::Excel:
        return ';';
    case OutputFormat::Tsv:
        return '\t';
    case OutputFormat::Json:
        break;
    }
    return std::nullopt;
}

// Bypasses BeginCell, so cell_ is advanced by hand for the next cell to get its separator. After a
// first cell x, `,a,b` with 2 cells gives `x,a,b` and cell_ 3.
void RecordWriter::JoinedCells(std::string_view joined, std::size_t cells)
{
    buffer_ += joined;
    cell_ += cells;
}

void RecordWriter::Number(std::int64_t value)
{
    BeginCell();
    // Line numbers, mostly: their digits from the last, without a call.
    if (value >= 0) {
        std::array<char, 20> digits; // only those written are read
        auto first = digits.end();
        auto rest = static_cast<std::uint64_t>(value);
        // Filled from the back: 305 stores 5, 0, then 3. The test comes last so that 0 still
        // yields one digit.
        do {
            *--first = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        buffer_.append(&*first, static_cast<std::size_t>(digits.end() - first));
        return;
    }
    // Negative values go to to_chars, as negating the lowest int64 would overflow; its 20
    // characters fit.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    buffer_.append(digits.data(), end);
}

void RecordWriter::Null()
{
    BeginCell();
    // In the other formats the separator from BeginCell alone makes the empty cell.
    if (format_ == OutputFormat::Json) {
        buffer_ += "null";
    }
}

void RecordWriter::EndRow()
{
    switch (format_) {
    case OutputFormat::Csv:
    case OutputFormat::Excel:
        buffer_ += "\r\n";
        break;
    case OutputFormat::Tsv:
        buffer_ += '\n';
        break;
    case OutputFormat::Json:
        // No line break here: whether a comma must precede it is known only when the next row or
        // EndDocument comes.
        buffer_ += '}';
        break;
    }
    cell_ = 0;
    ++rows_;
    WriteIfFull();
}

void RecordWriter::EndDocument(std::string_view jsonTail)
{
    if (format_ == OutputFormat::Json) {
        // Without rows the default opening gives `[]` on one line.
        buffer_ += rows_ == 0 ? "]" : "\n]";
        buffer_ += jsonTail;
    }
}

void RecordWriter::WriteIfFull()
{
    if (buffer_.size() >= kOutputBlock) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

bool RecordWriter::Flush()
{
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    out_.flush();
    // A stream stays failed after a bad write, so this one result also covers blocks written
    // earlier by EndRow.
    return static_cast<bool>(out_);
}

void ReportUnwrittenOutput(std::ostream& err)
{
    err << kProgram << ": error: could not write the output.\n";
}

bool FlushOutput(std::ostream& out, std::ostream& err)
{
    if (!out.flush()) {
        ReportUnwrittenOutput(err);
        return false;
    }
    return true;
}

} // namespace tavrino::cli
