// The field writers and the rows of map and identify on any fields. Input:
// a separator byte, then the fields separated by it.
//
// A row written as CSV, TSV or JSON and read back by a strict reader gives
// the same fields: CSV exactly (quoted only when a field needs it), TSV with
// each tab, CR and LF turned into a blank, JSON with each byte that is no
// part of valid UTF-8 turned into U+FFFD. IsValidUtf8 agrees with a decoder
// of its own. The same holds for whole rows of map (fields as screen, item
// and meaning of a row) and of identify (fields as addresses to identify).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/csv.h"
#include "cli/reports.h"
#include "cli/text_output.h"
#include "core/identify.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/text_readers.h"
#include "s7/characters.h"

namespace s7 = tavrino::s7;

namespace {

using namespace tavrino;
using namespace tavrino::cli;
using tavrino::fuzz::JsonReader;
using tavrino::fuzz::JsonValue;
using tavrino::fuzz::Utf8Sanitized;
using Kind = tavrino::fuzz::JsonValue::Kind;
using Fields = std::vector<std::string>;

std::string Blanked(std::string_view text)
{
    std::string blanked(text);
    for (char& c : blanked) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return blanked;
}

Fields Sanitized(const Fields& fields)
{
    Fields sanitized;
    for (const std::string& field : fields) {
        sanitized.push_back(Utf8Sanitized(field));
    }
    return sanitized;
}

void CheckFieldWriters(const Fields& fields)
{
    std::string csv;
    std::string tsv;
    std::string json = "[";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (i > 0) {
            csv += ',';
            tsv += '\t';
            json += ',';
        }
        csv += CsvField(field);
        tsv += TsvField(field);
        json += JsonString(field);

        FUZZ_CHECK(tavrino::s7::IsValidUtf8(field) == tavrino::fuzz::ValidUtf8(field));
        // Quoted only when it has to be.
        const bool plain = field.find_first_of(",\"\r\n") == std::string_view::npos;
        FUZZ_CHECK(plain == (CsvField(field) == field));
        FUZZ_CHECK(TsvField(field) == Blanked(field));
    }
    csv += "\r\n";
    tsv += "\n";
    json += "]";

    FUZZ_CHECK(tavrino::fuzz::ReadCsv(csv) == tavrino::fuzz::CsvRecords{fields});
    const auto tsvRows = tavrino::fuzz::ReadSeparatedLines(tsv, '\t');
    FUZZ_CHECK(tsvRows && tsvRows->size() == 1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FUZZ_CHECK(i < tsvRows->front().size() && tsvRows->front()[i] == Blanked(fields[i]));
    }
    FUZZ_CHECK(tsvRows->front().size() == fields.size());
    const auto document = JsonReader::Read(json);
    FUZZ_CHECK(document && document->items.size() == fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FUZZ_CHECK(document->items[i].Is(Kind::String) &&
                   document->items[i].text == Utf8Sanitized(fields[i]));
    }
}

std::string MapText(const std::vector<PanelItem>& rows, OutputFormat format, s7::Notation notation)
{
    std::ostringstream out;
    WriteMap(out, rows, format, notation);
    return out.str();
}

// A map row whose texts are the fields, and whose address and setup line
// come from their lengths.
void CheckMapRow(const Fields& fields)
{
    const std::string& screen = fields[0];
    const std::string& item = fields.size() > 1 ? fields[1] : fields[0];
    const std::string& meaning = fields.back();
    const auto width = static_cast<s7::Width>(fields.size() % 4);
    const auto byte = static_cast<std::int32_t>(screen.size() % 1000);
    const auto bit = width == s7::Width::Bit ? static_cast<std::int32_t>(item.size() % 8) : 0;
    const PanelItem row{ItemKind::Fault,
                        screen,
                        item,
                        "Item",
                        {width, byte, bit},
                        meaning.size() % 2 == 0 ? std::optional<int>(42) : std::nullopt,
                        meaning};
    const std::vector<PanelItem> rows{row, row};
    const Fields columns{"screen", "item", "address", "type", "setup_line", "meaning"};
    const std::string setupLine = row.setupLine ? "42" : "";

    for (const s7::Notation notation : {s7::Notation::Step7, s7::Notation::Tia}) {
        const std::string address = s7::AddressText(row.address, notation);
        const Fields written{screen, item, address, std::string(s7::TypeName(width)), setupLine, meaning};
        const auto csv = tavrino::fuzz::ReadCsv(MapText(rows, OutputFormat::Csv, notation));
        FUZZ_CHECK(csv == (tavrino::fuzz::CsvRecords{columns, written, written}));

        Fields blanked;
        for (const std::string& field : written) {
            blanked.push_back(Blanked(field));
        }
        const auto tsv = tavrino::fuzz::ReadSeparatedLines(MapText(rows, OutputFormat::Tsv, notation), '\t');
        FUZZ_CHECK(tsv == (tavrino::fuzz::CsvRecords{columns, blanked, blanked}));

        const auto json = JsonReader::Read(MapText(rows, OutputFormat::Json, notation));
        FUZZ_CHECK(json && json->Is(Kind::Array) && json->items.size() == 2);
        const Fields sanitized = Sanitized(written);
        for (const JsonValue& object : json->items) {
            FUZZ_CHECK(object.keys == columns);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const JsonValue& value = object.items[i];
                if (columns[i] == "setup_line") {
                    FUZZ_CHECK(row.setupLine ? value.Is(Kind::Number) && value.text == setupLine
                                             : value.Is(Kind::Null));
                } else {
                    FUZZ_CHECK(value.Is(Kind::String) && value.text == sanitized[i]);
                }
            }
        }
    }
}

// identify with the fields as its addresses, in one of its formats (one
// run of the command costs more than everything else here).
void CheckIdentifyRows(const Fields& fields, std::string_view format)
{
    std::vector<std::string_view> arguments{"identify", "--format", format, "--"};
    arguments.insert(arguments.end(), fields.begin(), fields.end());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    RunCommandLine(arguments, in, out, err);

    const Fields columns{"input", "address", "meaning", "error"};
    std::vector<Fields> rows;
    for (const std::string& field : fields) {
        const Identification id = Identify(field);
        std::string address;
        id.AppendStep7Text(address);
        rows.push_back({field, address, id.rejected ? "" : id.meaning, id.error});
    }
    if (format == "tsv") {
        const auto lines = tavrino::fuzz::ReadSeparatedLines(out.str(), '\t');
        FUZZ_CHECK(lines && lines->size() == rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Fields& row = rows[i];
            const Fields answer{row[1].empty() ? "-" : row[1], row[3].empty() ? row[2] : row[3]};
            FUZZ_CHECK((*lines)[i] == answer);
        }
    } else if (format == "csv") {
        rows.insert(rows.begin(), columns);
        FUZZ_CHECK(tavrino::fuzz::ReadCsv(out.str()) == rows);
    } else {
        const auto json = JsonReader::Read(out.str());
        FUZZ_CHECK(json && json->Is(Kind::Array) && json->items.size() == rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Fields expected = Sanitized(rows[i]);
            const JsonValue& object = json->items[i];
            FUZZ_CHECK(object.keys == columns);
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const JsonValue& value = object.items[k];
                // address, meaning and error are null where they do not apply
                const bool null = k > 0 && expected[k].empty();
                FUZZ_CHECK(null ? value.Is(Kind::Null) : value.Is(Kind::String) && value.text == expected[k]);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const char separator = static_cast<char>(data[0]);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Fields fields;
    for (;;) {
        const std::size_t at = rest.find(separator);
        fields.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(at + 1);
    }
    CheckFieldWriters(fields);
    CheckMapRow(fields);
    constexpr std::string_view kFormats[] = {"tsv", "csv", "json"};
    CheckIdentifyRows(fields, kFormats[data[0] % 3]);
    return 0;
}
