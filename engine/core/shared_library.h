// A shared library opened at the first call into it rather than when the program loads: a
// headless run never opens a window nor a sound device, and so never maps SDL2 and OpenAL and
// the fifty libraries they pull in (about 10 ms of every process's start).
//
// The engine's callers keep calling the library's C functions by their names: a module defines
// each function it uses with GRIMBLE_FORWARD_TO_LIBRARY, which looks the library's own up once
// and calls it, or returns a fallback (the library's own failure value) when the library
// cannot be opened. A program that links the library itself still works: its functions are
// found in it.
#pragma once

#include <bit>
#include <string>

namespace engine {

class SharedLibrary {
  public:
    explicit SharedLibrary(const char* fileName) : fileName_(fileName) {}

    void* Symbol(const char* name);  // the library's own; null when it or the name is missing
    const std::string& error();      // why it could not be opened, or empty

  private:
    void Open();

    const char* fileName_;
    bool tried_ = false;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine

// Defines the C function `name` (declared by the library's header) to call the same function
// of `library`, a SharedLibrary, or to return `fallback` while that cannot be found. `params`
// and `args` are the parenthesised parameter and argument lists.
// NOLINTBEGIN(bugprone-macro-parentheses): a return type and parameter lists cannot be wrapped.
#define GRIMBLE_FORWARD_TO_LIBRARY(library, ret, name, params, args, fallback)         \
    extern "C" ret name params {                                                       \
        using Function = ret(*) params;                                                \
        static const Function real = std::bit_cast<Function>((library).Symbol(#name)); \
        if (!real) return fallback;                                                    \
        return real args;                                                              \
    }
// NOLINTEND(bugprone-macro-parentheses)
