// The tags of a table: each data row with what its address cell says; and
// the DB59 tags of the FILEs that coverage reads, tables and program sources
// in any mix.
#pragma once

#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/identify.h"
#include "core/panel_coverage.h"
#include "plc/reader_options.h"
#include "program_sources.h"
#include "tag_table.h"

namespace tavrino::cli {

// One data row of a tag table and the identification of its address cell.
struct TagRow : TableRow {
    Identification id; // of `address`, when it is not empty

    // A DB59 address or range that the row names.
    bool NamesDb59() const
    {
        return problem.empty() && !address.empty() && id.NamesData();
    }
};

// The data rows of a table, identified. A row of another data block or
// memory area, and a row with an empty address cell, is no problem.
class TagRows {
public:
    // Throws TableError as TableRows does.
    TagRows(const TagTable& table, const std::string& column) : table_(table), rows_(table, column) {}

    const CsvRecord& Header() const
    {
        return rows_.Header();
    }
    bool Next(TagRow& row);

private:
    const TagTable& table_;
    TableRows rows_;
};

// "tavrino-cli: tags.csv:7: " and the problem, on a line of its own.
void ReportRow(std::ostream& err, const TagTable& table, const TagRow& row);

struct FileTags {
    std::vector<Tag> tags;         // in FILE and line order
    std::vector<Place> unresolved; // accesses that cannot be placed
    bool sources = false;          // some FILE is a program source
    bool unreadableRow = false;    // some row of a table could not be read
};

// Collects the accesses of program sources into `into`: an access with an
// address or a range as a tag (a range over its span, printed as its ANY
// pointer), with its block numbered by FILE and name, any other as an
// unresolved place with its reason.
class AccessTags {
public:
    explicit AccessTags(FileTags& into) : into_(into) {}

    void Add(std::size_t file, const plc::Access& access);

private:
    FileTags& into_;
    std::map<std::pair<std::size_t, std::string>, std::size_t> blocks_;
    std::size_t block_ = 0; // of the last access, 0 before the first
    std::size_t file_ = 0;
    std::string name_;
};

// The DB59 addresses of the FILEs `operands`, opened as `files`: the
// accesses of a program source, read with `sourceOptions`, and the rows of
// any other FILE, read as a tag table with `tableOptions`. A row that cannot
// be read is reported on `err`. Throws TableError for the first FILE that
// cannot be opened or read, or a table that cannot be used.
FileTags ReadTags(ProgramFiles& files, std::span<const std::string_view> operands,
                  const plc::ReaderOptions& sourceOptions, const TableOptions& tableOptions,
                  std::ostream& err);

} // namespace tavrino::cli
