// `grimble save dump FILE`, `grimble save check FILE` and `grimble save new FILE`: the
// player's save file for the people who look after it. Each returns the process exit code;
// dump and check never change the file, new never replaces one.
#pragma once

#include <filesystem>

namespace app {

int DumpSave(const std::filesystem::path& file);      // JSON on stdout; 1 if unsound or unreadable
int CheckSave(const std::filesystem::path& file);     // 0 if sound; else 1 and one line on stderr
int WriteNewSave(const std::filesystem::path& file);  // a new player's file; 1 if FILE exists

}  // namespace app
