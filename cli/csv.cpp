#include "csv.h"

namespace tavrino::cli {

char DetectDelimiter(std::string_view data)
{
    std::size_t tabs = 0;
    std::size_t semicolons = 0;
    std::size_t commas = 0;
    bool quoted = false;
    for (const char c : data) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n') {
                break;
            }
            tabs += c == '\t' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            commas += c == ',' ? 1 : 0;
        }
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas) {
        return '\t';
    }
    if (semicolons > 0 && semicolons >= commas) {
        return ';';
    }
    return ',';
}

bool CsvReader::Next(CsvRecord& record, std::vector<std::string>& cells)
{
    if (position_ >= data_.size()) {
        return false;
    }
    const std::size_t start = position_;
    record.line = line_;
    record.unterminatedQuote = false;
    record.lineEnd = {};

    std::size_t count = 0;
    const auto newCell = [&]() -> std::string* {
        if (count == cells.size()) {
            cells.emplace_back();
        }
        std::string* cell = &cells[count++];
        cell->clear();
        return cell;
    };
    std::string* cell = newCell();
    bool atCellStart = true;
    bool quoted = false;
    std::size_t i = start;
    std::size_t end = data_.size();
    while (i < data_.size()) {
        const char c = data_[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < data_.size() && data_[i + 1] == '"') {
                    *cell += '"';
                    i += 2;
                } else {
                    quoted = false;
                    ++i;
                }
                continue;
            }
            line_ += c == '\n' ? 1 : 0;
            *cell += c;
            ++i;
            continue;
        }
        if (c == '\n') {
            end = i;
            if (i > start && data_[i - 1] == '\r') {
                --end;
                cell->pop_back();
            }
            record.lineEnd = data_.substr(end, i + 1 - end);
            ++line_;
            ++i;
            break;
        }
        if (c == delimiter_) {
            cell = newCell();
            atCellStart = true;
        } else if (c == '"' && atCellStart) {
            quoted = true;
            atCellStart = false;
        } else {
            *cell += c;
            atCellStart = false;
        }
        ++i;
    }
    record.unterminatedQuote = quoted;
    record.text = data_.substr(start, end - start);
    position_ = i;
    cells.resize(count);
    return true;
}

void AppendQuotedCell(std::string& out, std::string_view text, char delimiter)
{
    bool needsQuotes = false;
    for (const char c : text) {
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

std::string QuoteCell(std::string_view text, char delimiter)
{
    std::string cell;
    AppendQuotedCell(cell, text, delimiter);
    return cell;
}

void AppendTsvField(std::string& out, std::string_view text)
{
    for (const char c : text) {
        out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
}

std::string TsvField(std::string_view text)
{
    std::string field;
    AppendTsvField(field, text);
    return field;
}

} // namespace tavrino::cli
