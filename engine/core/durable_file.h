// Durable whole-file writes for the player's files (preferences, save).
//
// A write goes to "<name>.tmp" beside the target, is synced to disk, renamed over the target and
// the folder is synced: a crash at any moment leaves the old content or the new one, never half.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces the file at path with bytes; on failure returns false, says why in *error (may be
// null) and leaves the old file untouched.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error);

// The whole content of a file, or nullopt with the reason in *error (may be null).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error);

namespace durable_file_testing {
// The next WriteFileDurably stops after that many bytes of its temporary file and fails as if
// the process had died there, leaving the partial temporary file on disk.
void InterruptNextWriteAfter(size_t bytes);
}  // namespace durable_file_testing

}  // namespace engine
