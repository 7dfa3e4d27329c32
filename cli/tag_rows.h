// The tags of a table: each data row with what its address cell says.
#pragma once

#include <ostream>
#include <string>

#include "core/identify.h"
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

} // namespace tavrino::cli
