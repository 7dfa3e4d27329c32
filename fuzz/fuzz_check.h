// The check of a property inside a fuzz target. A violated property aborts
// like a crash, so that libFuzzer keeps the input as a finding and the replay
// of the corpus fails.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tavrino::fuzz {

[[noreturn]] inline void PropertyFailed(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, property);
    std::abort();
}

} // namespace tavrino::fuzz

#define FUZZ_CHECK(property)                                                                                 \
    ((property) ? static_cast<void>(0) : ::tavrino::fuzz::PropertyFailed(#property, __FILE__, __LINE__))
