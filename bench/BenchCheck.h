// A benchmark that measures nothing is a fault: each one checks once, before it times anything,
// that its work happened (a count, a checksum, a state reached), and stops the whole run with a
// line naming the benchmark and what did not happen. It never returns on failure, so a figure is
// never printed for work that was not done.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace ZKBench {

inline void Require(bool happened, const char* what,
                    std::source_location where = std::source_location::current()) {
    if (happened) return;
    std::fprintf(stderr, "benchmark %s (%s:%u) did no work: %s\n", where.function_name(),
                 where.file_name(), static_cast<unsigned>(where.line()), what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace ZKBench
