/*
 * Picks the folders for the player's data and for the cache, and guards the data folder with a
 * file lock. The data folder has to exist before DataFolderLock::Acquire, which creates the lock
 * file but not the folder. The lock belongs to an open descriptor owned by one DataFolderLock at a
 * time: moving hands it over, and destruction closes it. Failures come back as nullopt, with a
 * message except for the cache.
 */
#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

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
    // An empty or relative value is ignored and HOME decides; /x gives /x/grimble.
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
    const std::optional<std::filesystem::path>& override, std::string* error, bool create) {
    // An empty override is an error and does not fall back to the default folder.
    if (override && override->empty()) {
        SetError(error, "the data folder given is empty");
        return std::nullopt;
    }
    // With an override the environment is not consulted, so an unset HOME does not matter.
    std::optional<std::filesystem::path> folder = override ? override : DefaultFolder(error);
    if (!folder) return std::nullopt;
    std::error_code ec;
    // The path is returned unchecked here and may not exist.
    if (!create) return folder;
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

std::optional<std::filesystem::path> ResolveCacheFolder() {
    std::filesystem::path folder;
    // The choice follows the same order as the data folder's, but having neither variable is
    // reported only by nullopt.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        folder = std::filesystem::path(xdg) / kFolderName;
    } else if (home && *home != '\0') {
        folder = std::filesystem::path(home) / ".cache" / kFolderName;
    } else {
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder,
                                                      std::string* error) {
    std::filesystem::path file = folder / "grimble.lock";
    // O_NOFOLLOW refuses a symbolic link in place of the lock file. O_CLOEXEC keeps programs
    // started by the game from inheriting the descriptor, which would hold the lock after the game
    // has ended.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::string readOnly;  // why the folder cannot be written, when it cannot
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // The game still runs, keeping progress in memory and telling the player at its first
        // save. A lock file made before is still taken (flock needs no write access); without
        // one there is nothing in the folder that a second game could overwrite or remove.
        readOnly = std::strerror(errno);
        // The first reason is saved by now, since this call may overwrite errno. Without O_CREAT
        // it can only open a lock file that already exists.
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // This counts as success: the object holds no descriptor, and readOnly() gives the reason.
        if (fd < 0) return DataFolderLock(-1, std::move(readOnly));
    }
    if (fd < 0) {
        // Other failures of the first open end here, such as a missing folder or a symbolic link
        // as the lock file.
        SetError(error, fmt::format("cannot lock the data folder {}: {}", folder.string(),
                                    std::strerror(errno)));
        return std::nullopt;
    }
    // LOCK_NB fails at once instead of waiting for the other holder. Each open gets its own lock,
    // so a second Acquire within this process is refused as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied before close, which may change errno.
        int code = errno;
        ::close(fd);
        SetError(error, code == EWOULDBLOCK
                            ? fmt::format("another Grimble Bridge is running with the data "
                                          "folder {}; close it first",
                                          folder.string())
                            : fmt::format("cannot lock the data folder {}: {}", folder.string(),
                                          std::strerror(code)));
        return std::nullopt;
    }
    return DataFolderLock(fd, std::move(readOnly));
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), readOnly_(std::move(other.readOnly_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // Assignment first gives up the lock held so far. The self-check above keeps an object
        // from closing its own.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        readOnly_ = std::move(other.readOnly_);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
