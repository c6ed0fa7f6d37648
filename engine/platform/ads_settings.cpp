#include "engine/platform/ads_settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

bool IsGameId(const std::string& id) {
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<AdsSettings> Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<AdsSettings> ReadAdsSettings(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) return Fail(error, fmt::format("{}: cannot be read", file.string()));
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return Fail(error, fmt::format("{}: not a JSON object", file.string()));
    }
    auto gameId = json.find("gameId");
    if (gameId == json.end() || !gameId->is_string() || !IsGameId(gameId->get<std::string>())) {
        return Fail(error,
                    fmt::format("{}: \"gameId\" must be a string of seven digits", file.string()));
    }
    auto testMode = json.find("testMode");
    if (testMode == json.end() || !testMode->is_boolean()) {
        return Fail(error, fmt::format("{}: \"testMode\" must be true or false", file.string()));
    }
    return AdsSettings{gameId->get<std::string>(), testMode->get<bool>()};
}

}  // namespace engine
