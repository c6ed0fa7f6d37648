// OpenAL Soft's wave driver, which writes what it mixes to a WAV file in real time: how a test
// hears the game. The driver is chosen by its configuration file and two variables.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// Writes folder/alsoft.conf, which sends the mix to wav; returns the file's path.
inline std::filesystem::path WriteWaveDriverConfig(const std::filesystem::path& folder,
                                                   const std::filesystem::path& wav) {
    std::filesystem::path conf = folder / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
    return conf;
}

// The variables that make a process open the wave driver of conf, for `env`.
inline std::string WaveDriverEnvironment(const std::filesystem::path& conf) {
    return "ALSOFT_CONF=" + conf.string() + " ALSOFT_DRIVERS=wave";
}

}  // namespace testing_support
