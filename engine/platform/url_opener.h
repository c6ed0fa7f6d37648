// Opening a web address in the player's browser (store pages, privacy policy, credits).
//
// Only http and https addresses with a host are opened; SDL hands the address to the system's
// opener (xdg-open on a desktop) as one argument, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens url in the browser; false (with a warning) when refused or the launch fails.
bool OpenURL(std::string_view url);

// True when OpenURL would hand url to the browser: http(s), a host, printable ASCII only.
bool IsOpenableURL(std::string_view url);

// Replaces the browser launch with launcher; an empty function restores the real launch.
void SetUrlLauncherForTesting(std::function<bool(const std::string&)> launcher);

}  // namespace engine
