// The player's files on disk: durable whole-file writes, bounded reads, kept copies and
// appended lines.
//
// A durable write goes to a temporary file of a unique name beside the target, created
// exclusively ("<name>.tmp-<pid>-<n>"), is synced, renamed over the target and the folder is
// synced: a crash at any moment leaves the old content or the new one, never half, and at worst
// a temporary that RemoveStaleTemporaries clears at the next start. The game writes no file
// through a symbolic link and reads only regular files, up to a size limit, so a planted link, a
// FIFO or a device in the data folder is refused with a reason instead of followed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

constexpr size_t kDefaultReadLimit = size_t{64} << 20;  // no content or player file is larger

// Replaces the file at path with bytes; on failure returns false, says why in *error (may be
// null) and leaves the old file untouched. A path that is a link or not a regular file is
// refused.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error);

// Writes bytes durably to path only if no file of that name exists yet; *existed (may be null)
// tells a name already taken from other failures.
bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error, bool* existed = nullptr);

// Keeps bytes in a new file named stem, or stem-2, stem-3... when taken; the name written, or
// nullopt with *error.
std::optional<std::filesystem::path> KeepCopy(const std::filesystem::path& stem,
                                              std::string_view bytes, std::string* error);

// Renames file to the first free one of stem, stem-2, stem-3... (stem-1, stem-2... with
// numberAll) without ever replacing a file; the new name, or nullopt with *error.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               const std::filesystem::path& stem,
                                               std::string* error, bool numberAll = false);

// The whole content of a regular file of at most limit bytes, or nullopt with the reason in
// *error (may be null). Never blocks on a FIFO.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error,
                                         size_t limit = kDefaultReadLimit);

// Appends line to a log-like file, never through a link. When the file would grow past limit
// it is first renamed to "<name>.1" (replacing the one before), so it never holds much more
// than limit bytes and one older generation is kept.
bool AppendToFile(const std::filesystem::path& path, std::string_view line, size_t limit,
                  std::string* error);

// Removes the temporaries that writes cut short by a crash left in folder; the number removed.
// Only for the one process that holds the folder.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// Whether name is one of the temporaries WriteFileDurably makes.
bool IsTemporaryName(std::string_view name);

namespace durable_file_testing {
// The next WriteFileDurably stops after that many bytes of its temporary file and fails as if
// the process had died there, leaving the partial temporary file on disk.
void InterruptNextWriteAfter(size_t bytes);
// Every write from now on fails with this errno (ENOSPC for a full disk); 0 ends it.
void FailWritesWith(int error);
}  // namespace durable_file_testing

}  // namespace engine
