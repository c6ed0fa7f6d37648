#include "engine/core/contract.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace engine {

void BreakContract(const char* condition, std::string_view message, const char* file, int line) {
    // Straight to stderr: the log's own sinks may be off (tests turn them off) and the program
    // is about to stop.
    std::fputs(
        fmt::format("fatal: contract broken at {}:{}: {} ({})\n", file, line, message, condition)
            .c_str(),
        stderr);
    std::fflush(nullptr);
    std::abort();
}

}  // namespace engine
