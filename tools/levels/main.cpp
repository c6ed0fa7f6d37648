// grimble_levels: turns the level designs of content/levels into the scenes of content/scenes
// and checks that every level is fair.
//   grimble_levels check DESIGNS          every design laid out and checked
//   grimble_levels build DESIGNS SCENES   checked, then written as SCENES/levelN.json
// DESIGNS holds levelN.json designs and kit.json, the objects every level shares.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/levels/level_design.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// levelN.json by N, in order; other files are not designs.
std::map<int, fs::path> Designs(const fs::path& folder) {
    std::map<int, fs::path> designs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("level", 0) != 0 || entry.path().extension() != ".json") continue;
        std::string digits = name.substr(5, name.size() - 5 - 5);
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        designs[std::stoi(digits)] = entry.path();
    }
    return designs;
}

// Lays out and checks every design, printing each fault; the levels when all are sound.
std::optional<std::map<int, levels::Level>> LoadAll(const fs::path& folder) {
    std::map<int, fs::path> designs = Designs(folder);
    if (designs.empty()) {
        std::fprintf(stderr, "grimble_levels: no levelN.json designs in %s\n",
                     folder.string().c_str());
        return std::nullopt;
    }
    std::map<int, levels::Level> laid;
    bool sound = true;
    for (const auto& [number, path] : designs) {
        std::optional<std::string> text = Read(path);
        nlohmann::json design =
            text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        std::string error;
        std::optional<levels::Level> level;
        if (!text || design.is_discarded())
            error = "level " + std::to_string(number) + ": " + path.filename().string() +
                    (text ? " is not valid JSON" : " cannot be read");
        else
            level = levels::LayOut(design, number, &error);
        if (!level) {
            std::fprintf(stderr, "%s\n", error.c_str());
            sound = false;
            continue;
        }
        for (const std::string& fault : levels::Check(*level)) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            sound = false;
        }
        laid.emplace(number, std::move(*level));
    }
    if (!sound) return std::nullopt;
    return laid;
}

int Build(const fs::path& folder, const fs::path& scenes) {
    std::optional<std::string> kitText = Read(folder / "kit.json");
    nlohmann::ordered_json kit =
        kitText ? nlohmann::ordered_json::parse(*kitText, nullptr, false) : nullptr;
    if (!kit.is_object() || !kit.contains("objects") || !kit["objects"].is_array()) {
        std::fprintf(stderr, "grimble_levels: %s is missing or not a scene with objects\n",
                     (folder / "kit.json").string().c_str());
        return 1;
    }
    auto laid = LoadAll(folder);
    if (!laid) return 1;
    for (const auto& [number, level] : *laid) {
        fs::path out = scenes / ("level" + std::to_string(number) + ".json");
        nlohmann::ordered_json scene = levels::Scene(level, kit);
        if (std::string fault = levels::PoolOrderFault(scene, number); !fault.empty()) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            return 1;
        }
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << scene.dump(1) << '\n';
        if (!file) {
            std::fprintf(stderr, "grimble_levels: cannot write %s\n", out.string().c_str());
            return 1;
        }
    }
    std::printf("%zu levels written\n", laid->size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "check" && argc == 3) {
        auto laid = LoadAll(argv[2]);
        if (laid) std::printf("%zu levels are sound\n", laid->size());
        return laid ? 0 : 1;
    }
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    std::fprintf(stderr, "usage: grimble_levels check DESIGNS | build DESIGNS SCENES\n");
    return 2;
}
