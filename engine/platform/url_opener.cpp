/*
 * Checks a web address and hands it to the system's opener or to a launcher set by a test. OpenURL
 * runs IsOpenableURL first, which cuts the address down to its host and checks that, so either
 * launcher gets accepted addresses only. A refusal and a failed SDL launch both log a warning and
 * return false.
 */
#include "engine/platform/url_opener.h"

#include <cctype>

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/core/log.h"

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
    // The user part goes first because it may hold a colon itself: "user:pw@host:80" becomes
    // "host:80", then "host".
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        // An IPv6 literal is full of colons, so it ends at its bracket: "[::1]:8080" gives
        // "[::1]". Without a closing bracket the host is empty, which IsValidHost refuses.
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        return authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsValidHost(std::string_view host) {
    // "[]" is too short to count as bracketed and then fails on its '[' character.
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
        // Unsigned, so that bytes from 0x80 up compare as large values; a newline comes out as
        // \x0a and the entry stays on one line.
        auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte >= 0x7f ? fmt::format("\\x{:02x}", byte) : std::string(1, c);
    }
    return out;
}

// SDL hands the address to the system's opener (xdg-open on desktops, an intent on phones)
// as one argument, without a shell, and reaps the process it starts.
bool LaunchWithSystemOpener(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning(fmt::format("Cannot open address {}: {}", url, SDL_GetError()));
    return false;
}

}  // namespace

bool IsOpenableURL(std::string_view url) {
    for (char c : url) {
        // This also refuses a zero byte, which would otherwise cut the address short at c_str().
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            return false;
        }
    }
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "http://")) schemeLength = 7;
    if (StartsWithNoCase(url, "https://")) schemeLength = 8;
    if (schemeLength == 0) return false;
    std::string_view rest = url.substr(schemeLength);
    // With no '/', '?' or '#', find_first_of gives npos and the whole rest is the authority.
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
    return g_testLauncher ? g_testLauncher(address) : LaunchWithSystemOpener(address);
}

void SetUrlLauncherForTesting(std::function<bool(const std::string&)> launcher) {
    g_testLauncher = std::move(launcher);
}

}  // namespace engine
