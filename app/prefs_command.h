// `grimble prefs dump` and `grimble prefs set KEY VALUE`: the preference store from the
// command line. Both return the process exit code; errors are one line on stderr.
#pragma once

#include <filesystem>
#include <string>

namespace app {

int DumpPrefs(const std::filesystem::path& dataFolder);
int SetPref(const std::filesystem::path& dataFolder, const std::string& key,
            const std::string& value);
std::string FormatFloat(float value);  // shortest text that reads back as the same float

}  // namespace app
