// The data folder: where the player's files (preferences, save, analytics) live.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The override (--data-dir) when given, else $XDG_DATA_HOME/grimble when that is absolute, else
// $HOME/.local/share/grimble; creates it with its parents. nullopt with *error (may be null)
// when HOME is unset or the folder cannot be created.
std::optional<std::filesystem::path> ResolveDataFolder(
    const std::optional<std::filesystem::path>& override, std::string* error);

}  // namespace engine
