// The `main` of the game and of its tools: an exception that escapes the program ends it with
// "name: message" and a failure, not an abort. Header only, so that tools which link nothing of
// the engine use it too.
#pragma once

#include <cstdio>
#include <exception>

namespace engine {

inline int RunProgram(const char* name, int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: stopped by an unknown exception\n", name);
    }
    return 1;
}

}  // namespace engine
