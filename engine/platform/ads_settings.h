// The advertising settings of the game, read from a JSON file of the content folder
// (settings/ads.json): {"gameId": "1234567", "testMode": true}. The game identifier is a
// seven-digit string; anything else makes the file unusable and the ads stay off.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct AdsSettings {
    std::string gameId;
    bool testMode = true;
};

inline constexpr const char* kAdsSettingsFile = "settings/ads.json";  // in the content folder

// The settings in file; none, with the reason in error, when missing or damaged.
std::optional<AdsSettings> ReadAdsSettings(const std::filesystem::path& file, std::string* error);

}  // namespace engine
