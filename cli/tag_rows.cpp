#include "tag_rows.h"

#include <optional>
#include <utility>

#include "plc/source_reader.h"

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

void AccessTags::Add(std::size_t file, const plc::Access& access)
{
    if (access.kind == plc::AccessKind::Unresolved || (!access.address && !access.range)) {
        into_.unresolved.push_back({file, access.line, access.reason});
        return;
    }
    if (access.range) {
        // A block copy's elements, printed as the ANY pointer.
        into_.tags.emplace_back(access.line, s7::SpanOf(*access.range), s7::RangeText(*access.range), file);
    } else {
        into_.tags.emplace_back(access.line, *access.address, file, access.assignment);
    }
    Tag& tag = into_.tags.back();
    // The accesses of a block come one after the other: mostly the last
    // block's number is the one asked for.
    if (file != file_ || access.block != name_ || block_ == 0) {
        file_ = file;
        name_ = access.block;
        block_ = blocks_.try_emplace({file, name_}, blocks_.size() + 1).first->second;
    }
    tag.block = block_;
    tag.exclusive = access.exclusive;
    tag.setsBit = access.setsBit;
}

FileTags ReadTags(ProgramFiles& files, std::span<const std::string_view> operands,
                  const plc::ReaderOptions& sourceOptions, const TableOptions& tableOptions,
                  std::ostream& err)
{
    FileTags read;
    AccessTags accesses(read);
    for (std::size_t file = 0; file < operands.size(); ++file) {
        const std::string_view operand = operands[file];
        std::string bytes;
        const auto content = files.Read(
            file, sourceOptions, [&](const plc::Access& access) { accesses.Add(file, access); }, err, &bytes);
        switch (content) {
        case ProgramFiles::Content::NotOpened:
            throw TableError(files.OpenError(file));
        case ProgramFiles::Content::NotRead:
            throw TableError(operand == "-" ? "could not read standard input"
                                            : "could not read '" + std::string(operand) + "'");
        case ProgramFiles::Content::Program:
            read.sources = true;
            continue;
        case ProgramFiles::Content::Other:
            break;
        }
        // Named, since it may be one that was meant as a program source.
        const std::string name = InputName(operand);
        const auto unusable = [&](const TableError& error) {
            const std::string what = error.what();
            const bool sourceName = plc::IsSourceFileName(operand);
            return TableError(what.starts_with(name)
                                  ? what
                                  : name + ": " +
                                        (sourceName ? "neither STL nor SCL, nor a usable tag table: " : "") +
                                        what);
        };
        std::optional<TagTable> table;
        std::optional<TagRows> rows;
        try {
            table.emplace(TagTable::FromBytes(name, std::move(bytes), tableOptions));
            rows.emplace(*table, tableOptions.column);
        } catch (const TableError& error) {
            throw unusable(error);
        }
        TagRow row;
        while (rows->Next(row)) {
            if (!row.problem.empty()) {
                ReportRow(err, *table, row);
                read.unreadableRow = true;
            } else if (row.NamesDb59()) {
                std::string address;
                row.id.AppendStep7Text(address);
                read.tags.emplace_back(row.record.line, row.id.Bits(), std::move(address), file);
            }
        }
    }
    return read;
}

} // namespace tavrino::cli
