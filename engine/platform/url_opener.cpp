#include "engine/platform/url_opener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

std::function<bool(const std::string&)> g_testLauncher;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The host of an authority ("user@host:port"), bracketed for an IPv6 literal.
std::string_view HostOf(std::string_view authority) {
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        return authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsValidHost(std::string_view host) {
    bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) host = host.substr(1, host.size() - 2);
    if (host.empty()) return false;
    for (char c : host) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
                  c == '~' || c == '%' || (bracketed && c == ':');
        if (!ok) return false;
    }
    return true;
}

// A refused address may hold anything; the log gets it with unprintable bytes escaped.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte >= 0x7f ? fmt::format("\\x{:02x}", byte) : std::string(1, c);
    }
    return out;
}

// The executable path of xdg-open from PATH, looked up before forking so that the child only
// has to call async-signal-safe functions.
std::optional<std::string> FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
        std::string candidate = fmt::format("{}/{}", dir.empty() ? "." : dir, program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Double fork: the middle child exits at once and is reaped here, so the browser's process
// belongs to init and never lingers as a zombie of the game.
bool LaunchWithXdgOpen(const std::string& url) {
    std::optional<std::string> program = FindOnPath("xdg-open");
    if (!program) {
        Log::Warning(fmt::format("Cannot open address {}: xdg-open is not installed", url));
        return false;
    }
    std::vector<char*> argv{program->data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        Log::Warning(fmt::format("Cannot open address {}: {}", url, std::strerror(errno)));
        return false;
    }
    if (child == 0) {
        pid_t browser = ::fork();
        if (browser == 0) {
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        ::_exit(browser < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warning(fmt::format("Cannot open address {}: could not start xdg-open", url));
        return false;
    }
    return true;
}

}  // namespace

bool IsOpenableURL(std::string_view url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            return false;
        }
    }
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "http://")) schemeLength = 7;
    if (StartsWithNoCase(url, "https://")) schemeLength = 8;
    if (schemeLength == 0) return false;
    std::string_view rest = url.substr(schemeLength);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return IsValidHost(HostOf(authority));
}

bool OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Log::Warning(
            fmt::format("Refused to open address \"{}\": only http and https addresses "
                        "with a host are opened",
                        Printable(url)));
        return false;
    }
    std::string address(url);
    return g_testLauncher ? g_testLauncher(address) : LaunchWithXdgOpen(address);
}

void SetUrlLauncherForTesting(std::function<bool(const std::string&)> launcher) {
    g_testLauncher = std::move(launcher);
}

}  // namespace engine
