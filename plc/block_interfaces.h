// The parameters of the FCs and FBs declared among a program's sources
// (FUNCTION FC 12, FUNCTION "Name", FUNCTION_BLOCK with VAR_INPUT,
// VAR_OUTPUT and VAR_IN_OUT), and the FB of each instance DB declared
// there (DATA_BLOCK "Motor_DB" ... "Motor"), gathered before the accesses
// are read: a block may be called before it is declared, or in another
// file. Only the names and directions are kept.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "block_names.h"
#include "line_reader.h"

namespace tavrino::plc {

class BlockInterfaces {
public:
    // Collects the interfaces that a source declares.
    void Read(std::istream& in);
    // The same from lines not yet taken.
    void Read(LineReader& lines);

    // The direction of `parameter` (any case) of the block `key` (as
    // BlockKey writes it; an instance DB stands for its FB); nothing when
    // the block or the parameter is not declared among the sources.
    std::optional<ParameterDirection> Direction(const std::string& key, std::string_view parameter) const;
    // True when the block `key` is declared among the sources with at least
    // one parameter (a block without any has nothing to tell a call).
    bool Declares(const std::string& key) const
    {
        return Find(key) != nullptr;
    }
    bool Empty() const
    {
        return blocks_.empty();
    }

private:
    // Upper-case parameter name to direction.
    using Parameters = std::unordered_map<std::string, ParameterDirection>;
    void Add(Parameters& block, std::string_view name, ParameterDirection direction);
    const Parameters* Find(const std::string& key) const;
    void DropIfEmpty(const Parameters* block, const std::string& key);

    std::unordered_map<std::string, Parameters> blocks_;
    // Instance DB to its FB, both as BlockKey writes them.
    std::unordered_map<std::string, std::string> instances_;
};

} // namespace tavrino::plc
