// Contracts a caller can break without anything failing on the spot: a stale handle
// dereferenced, a child index out of range. GRIMBLE_EXPECTS(condition, message) states one.
// In a debug build (the tests' and the sanitizers') a broken contract logs the message with
// the condition and the place, then stops the program, so the fault shows where it is made.
// In a release build the check is compiled out and the code's own safe path runs instead.
#pragma once

#include <string_view>

namespace engine {

[[noreturn]] void BreakContract(const char* condition, std::string_view message, const char* file,
                                int line);

}  // namespace engine

#ifdef NDEBUG
#define GRIMBLE_EXPECTS(condition, message) ((void)0)
#else
#define GRIMBLE_EXPECTS(condition, message) \
    ((condition) ? (void)0 : ::engine::BreakContract(#condition, (message), __FILE__, __LINE__))
#endif
