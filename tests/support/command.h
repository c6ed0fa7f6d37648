// The grimble binary run as a person or a script runs it, with stdin empty: its exit code, what
// it printed and what it complained about.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace testing_support {

struct CommandResult {
    int exitCode;
    std::string out;  // stdout
    std::string err;  // stderr
};

// Runs `env grimble args`; env may set or unset variables (`env -u DISPLAY`).
inline CommandResult Grimble(const std::string& args, const std::string& env = "") {
    TempFolder scratch;
    std::string errFile = (scratch.path() / "stderr").string();
    std::string command = env + " " GRIMBLE_BINARY " " + args + " 2>" + errFile + " </dev/null";
    CommandResult run{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* f = fopen(errFile.c_str(), "r")) {
        while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
            run.err.append(buffer.data(), n);
        fclose(f);
    }
    return run;
}

}  // namespace testing_support
