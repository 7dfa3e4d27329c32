// What the readers of program sources are told (the symbol of DB59 and how
// to resolve its members, the language a file name suggests), and how they
// hand on what they find.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "access.h"
#include "operands.h"
#include "symbol_resolver.h"

namespace tavrino::plc {

class BlockInterfaces;

// What a first pass over all the files learns for the readers.
struct ProgramFacts {
    SymbolResolver resolver;
    std::shared_ptr<const BlockInterfaces> interfaces = nullptr;
    // What keeps members of DB59 from being placed, a line each.
    std::vector<std::string> notes;
};

struct ReaderOptions {
    // The symbol of data block 59 (--db59 NAME) without quotes; empty when
    // none is given. Compared without regard to case, as STEP 7's symbol
    // table does.
    std::string db59Symbol;
    // Lays out the members of DB59; empty: symbolic accesses to DB59 are
    // listed as unresolved.
    SymbolResolver resolver;
    // The language of a line that neither it nor its block shows (from the
    // file's extension).
    std::optional<Language> hint;
    // The parameters of the FCs and FBs declared among the sources: what
    // says whether a call's actual is read, written or both. Empty: every
    // actual may be read and written.
    std::shared_ptr<const BlockInterfaces> interfaces = nullptr;
    // When valid: the resolver and the interfaces, from a first pass that
    // another thread may still be making. A reader waits for it only where
    // it needs them (a call's parameter, a member of DB59), so that reading
    // starts at once, and most sources never wait.
    std::shared_future<ProgramFacts> later = {};

    const SymbolResolver& Resolver() const
    {
        return later.valid() ? later.get().resolver : resolver;
    }
    const BlockInterfaces* Interfaces() const
    {
        return later.valid() ? later.get().interfaces.get() : interfaces.get();
    }
};

// The address of a member path of DB59, when the resolver knows it.
inline std::optional<s7::DataAddress> ResolvePanelMember(const ReaderOptions& options, const MemberPath& path)
{
    if (!path.constantIndices || !options.Resolver()) {
        return std::nullopt;
    }
    const SymbolResolution resolution = options.Resolver()(path.text);
    if (!resolution.address) {
        return std::nullopt;
    }
    const s7::DataAddress& a = *resolution.address;
    return s7::MakeAddress(a.width, a.byte, a.bit);
}

// Hands the accesses to the sink with the current block.
class AccessEmitter {
public:
    explicit AccessEmitter(AccessSink sink) : sink_(std::move(sink)) {}

    void SetBlock(std::string_view block)
    {
        block_ = block;
    }
    // An access without an address is unresolved, whatever its kind, for
    // `reason` (a static text).
    void Emit(std::size_t line, AccessKind kind, const std::optional<s7::DataAddress>& address,
              bool assignment = false, std::string_view reason = "no address")
    {
        Access access;
        access.line = line;
        access.block = block_;
        access.kind = address ? kind : AccessKind::Unresolved;
        access.address = address;
        access.assignment = assignment && address && address->width == s7::Width::Bit;
        access.reason = address ? std::string_view() : reason;
        sink_(access);
    }
    void EmitRange(std::size_t line, AccessKind kind, const s7::DataRange& range)
    {
        Access access;
        access.line = line;
        access.block = block_;
        access.kind = kind;
        access.range = range;
        sink_(access);
    }
    // Hands on an access made elsewhere (one held back until its block's
    // flow was known), with the current block.
    void Forward(Access access)
    {
        access.block = block_;
        sink_(access);
    }
    void Unresolved(std::size_t line, std::string_view reason = "no address")
    {
        Emit(line, AccessKind::Unresolved, std::nullopt, false, reason);
    }

private:
    AccessSink sink_;
    std::string_view block_;
};

} // namespace tavrino::plc
