// The data folder: where the player's files (preferences, save, analytics) live.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// The override (--data-dir) when given, else $XDG_DATA_HOME/grimble when that is absolute, else
// $HOME/.local/share/grimble; creates it with its parents unless create is false (a command
// that only reads). nullopt with *error (may be null) when HOME is unset or the folder cannot
// be created.
std::optional<std::filesystem::path> ResolveDataFolder(
    const std::optional<std::filesystem::path>& override, std::string* error, bool create = true);

// The folder of what the game may throw away and make again (the GPU's compiled programs):
// $XDG_CACHE_HOME/grimble when that is absolute, else $HOME/.cache/grimble, made with its
// parents; nullopt when neither can be had. Not the player's: nothing in it is ever needed.
std::optional<std::filesystem::path> ResolveCacheFolder();

// One game per data folder: holds an advisory lock on "<folder>/grimble.lock" while it lives,
// so that a second instance cannot write the same files or take a live temporary for a stale
// one. The lock goes with the process, however it ends.
class DataFolderLock {
  public:
    // Takes the lock; nullopt with *error when another process holds it or it cannot be made.
    // A folder the game may not write is no error: see readOnly().
    static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder,
                                                 std::string* error);
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();
    // Why the folder cannot be written ("Read-only file system"); empty when it can.
    const std::string& readOnly() const { return readOnly_; }

  private:
    DataFolderLock(int fd, std::string readOnly) : fd_(fd), readOnly_(std::move(readOnly)) {}
    int fd_ = -1;
    std::string readOnly_;
};

}  // namespace engine
