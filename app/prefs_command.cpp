/*
 * Prints the stored preferences as one line of JSON, or stores a single value under a key.
 * DumpPrefs reads prefs.json directly, while SetPref goes through a PreferenceStore that has to be
 * flushed before the change counts as written. In both, a decimal point tells a float from an int.
 * The exit code is 0 on success, 1 when the file cannot be read or written and 2 when the key or
 * the value is refused.
 */
#include "app/prefs_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/preference_store.h"

namespace app {

// Gives whole floats a ".0" so that they do not read as ints: 3 becomes 3.0, while 0.5 and 1e+20
// stay as they are. Expects a finite value.
std::string FormatFloat(float value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// Reads without the store, so that a damaged file stays where it is for the game to set aside.
int DumpPrefs(const std::filesystem::path& dataFolder) {
    std::string reason;
    std::optional<std::vector<engine::PrefEntry>> entries =
        engine::PreferenceStore::ReadFile(dataFolder / "prefs.json", &reason);
    if (!entries) {
        std::fprintf(stderr, "grimble: prefs dump: %s\n", reason.c_str());
        return 1;
    }
    std::string out = "{";
    bool first = true;
    for (const engine::PrefEntry& e : *entries) {
        out += first ? "" : ", ";
        first = false;
        out += nlohmann::json(e.key).dump() + ": ";
        out += e.type == engine::PrefType::Int ? std::to_string(e.intValue)
                                               : FormatFloat(e.floatValue);
    }
    out += "}";
    std::puts(out.c_str());
    return 0;
}

namespace {

// The end check refuses trailing text: "12x" parses as 12 but stops at the x. Empty text and
// values too big for an int fail through ec.
bool ParseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& out) {
    // from_chars for float is in GCC 12's library, but not a leading '+'.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

int SetPref(const std::filesystem::path& dataFolder, const std::string& key,
            const std::string& value) {
    if (key.empty()) {
        std::fputs("grimble: prefs set: the key is empty\n", stderr);
        return 2;
    }
    engine::PreferenceStore store(dataFolder / "prefs.json");
    // The point alone decides the type: "5" is an int and "5.0" a float, while "1e5" goes to
    // ParseInt and is refused at the e.
    bool isFloat = value.find('.') != std::string::npos;
    engine::PrefType held = store.TypeOf(key);
    engine::PrefType wanted = isFloat ? engine::PrefType::Float : engine::PrefType::Int;
    // A key keeps the type it already holds; a key not yet held takes either.
    if (held != engine::PrefType::None && held != wanted) {
        std::fprintf(
            stderr, "grimble: prefs set: \"%s\" holds %s, and %s is %s\n", key.c_str(),
            held == engine::PrefType::Int ? "a whole number" : "a number with a decimal point",
            value.c_str(), isFloat ? "not a whole number" : "a whole number");
        return 2;
    }
    engine::Log::SetStderrEnabled(false);
    bool stored = false;
    if (isFloat) {
        float f = 0.0f;
        if (!ParseFloat(value, f)) {
            std::fprintf(stderr, "grimble: prefs set: \"%s\" is not a number\n", value.c_str());
            return 2;
        }
        stored = store.SetFloat(key, f);
    } else {
        int i = 0;
        if (!ParseInt(value, i)) {
            std::fprintf(
                stderr,
                "grimble: prefs set: \"%s\" is not a whole number in the range of a 32-bit int\n",
                value.c_str());
            return 2;
        }
        stored = store.SetInt(key, i);
    }
    // Flush runs only if the store took the value, and both failures end in the same message.
    if (!stored || !store.Flush()) {
        std::fprintf(stderr, "grimble: prefs set: could not write %s\n",
                     (dataFolder / "prefs.json").c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
