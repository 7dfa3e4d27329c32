#include "tag_rows.h"

#include "arguments.h"

namespace tavrino::cli {

bool TagRows::Next(TagRow& row)
{
    if (!rows_.Next(row)) {
        return false;
    }
    if (row.problem.empty() && !row.address.empty()) {
        Identify(row.address, row.id);
        if (row.id.rejected && !row.id.otherArea) {
            row.problem = table_.ToUtf8(row.address) + ": " + row.id.error;
        }
    }
    return true;
}

void ReportRow(std::ostream& err, const TagTable& table, const TagRow& row)
{
    err << kProgram << ": " << table.Name() << ':' << row.record.line << ": " << row.problem << '\n';
}

} // namespace tavrino::cli
