#include "engine/platform/data_folder.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr const char* kFolderName = "grimble";

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The desktop convention's choice of folder, before it exists.
std::optional<std::filesystem::path> DefaultFolder(std::string* error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / kFolderName;
    }
    const char* home = std::getenv("HOME");
    if (!home || *home == '\0') {
        SetError(error, "cannot find the data folder: HOME is not set (use --data-dir)");
        return std::nullopt;
    }
    return std::filesystem::path(home) / ".local" / "share" / kFolderName;
}

}  // namespace

std::optional<std::filesystem::path> ResolveDataFolder(
    const std::optional<std::filesystem::path>& override, std::string* error) {
    if (override && override->empty()) {
        SetError(error, "the data folder given is empty");
        return std::nullopt;
    }
    std::optional<std::filesystem::path> folder = override ? override : DefaultFolder(error);
    if (!folder) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    if (ec) {
        SetError(error, fmt::format("cannot create the data folder {}: {}", folder->string(),
                                    ec.message()));
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(*folder, ec)) {
        SetError(error, fmt::format("the data folder {} is not a folder", folder->string()));
        return std::nullopt;
    }
    return folder;
}

}  // namespace engine
