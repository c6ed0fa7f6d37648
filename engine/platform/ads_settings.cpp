/*
 * Loads the settings file and checks it in steps, from readable JSON to an object to its two
 * fields. The first problem leaves through Fail, so a caller gets either complete settings or
 * none.
 */
#include "engine/platform/ads_settings.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/json_fields.h"

namespace engine {
namespace {

bool IsGameId(const std::string& id) {
    // The lambda takes an unsigned char because isdigit is undefined for negative values, which a
    // plain char may hold.
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<AdsSettings> Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<AdsSettings> ReadAdsSettings(const std::filesystem::path& file, std::string* error) {
    std::string why;
    std::shared_ptr<const JsonTree> tree = ReadJsonFile(file, &why);
    if (!tree) return Fail(error, why);
    JsonValue json = tree->root();
    if (!json.is_object()) return Fail(error, fmt::format("{}: not a JSON object", file.string()));
    AdsSettings settings;
    // The format is checked only after a successful read; "123456" is refused for its length.
    if (!ReadRequiredField(json, "gameId", settings.gameId, &why) || !IsGameId(settings.gameId)) {
        return Fail(error,
                    fmt::format("{}: \"gameId\" must be a string of seven digits", file.string()));
    }
    // The struct's default of true is no fallback here: a failed read refuses the whole file.
    if (!ReadRequiredField(json, "testMode", settings.testMode, &why)) {
        return Fail(error, fmt::format("{}: \"testMode\" must be true or false", file.string()));
    }
    return settings;
}

}  // namespace engine
