// Running a command under a virtual X display (xvfb-run with Mesa's software renderer), for
// the tests that need real OpenGL pixels.
#pragma once

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace testing_support {

inline bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct XvfbRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs command (a shell line) on a fresh virtual display of 1024 x 1024. Leak checks are off
// in there: the system's GL and D-Bus libraries leave allocations at exit, in modules unloaded
// before a sanitizer could name them in a suppression. The display's authority file lives in a
// folder of ours: xvfb-run's own temporary folder, when it fails to go at the end on a busy
// machine, replaces the command's exit code with 5.
inline XvfbRun RunUnderXvfb(const std::string& command) {
    TempFolder auth;
    std::string line =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
        "xvfb-run -a -f " +
        (auth.path() / "Xauthority").string() + " -s '-screen 0 1024x1024x24' " + command +
        " 2>&1 </dev/null";
    XvfbRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testing_support
