// grimble_levels: turns the level designs of content/levels into the scenes of content/scenes
// and checks that every level is fair.
//   grimble_levels check DESIGNS          every design laid out and checked
//   grimble_levels build DESIGNS SCENES   checked, then written as SCENES/levelN.json; when
//                                         SCENES is a content folder's, the navigation meshes
//                                         are baked into its nav/ as well
//   grimble_levels build --combine ...    the same, each static course drawn combined
//   grimble_levels table DESIGNS          the curve table of DESIGNS/README.md written again
// check and build refuse a README whose curve table is not what the designs hold.
// DESIGNS holds levelN.json designs and kit.json, the objects every level shares.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/program_main.h"
#include "tools/levels/combine.h"
#include "tools/levels/level_design.h"
#include "tools/levels/nav/nav_output.h"

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t kMaxFileBytes = 4 << 20;  // a design is a few KB, the kit a few dozen
constexpr int kMaxDepth = 64;                 // the kit nests a dozen deep
constexpr double kMaxNumber = 1e6;            // no length, count or speed of a level comes near

// The deepest nesting of arrays and objects in JSON text, counted before parsing so that a
// hostile file cannot take the parser's or the tree's stack.
int NestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The first number out of range, by its place in the file ("course[3].gap"); empty if none.
// Bounding every number here makes every conversion to float or int in the tool defined.
std::string NumberOutOfRange(const nlohmann::ordered_json& j, const std::string& at) {
    if (j.is_number_float() || j.is_number_integer()) {
        double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > kMaxNumber) return at.empty() ? "the file" : at;
        return {};
    }
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            std::string found = NumberOutOfRange(j[i], at + "[" + std::to_string(i) + "]");
            if (!found.empty()) return found;
        }
    } else if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            std::string found = NumberOutOfRange(value, at.empty() ? key : at + "." + key);
            if (!found.empty()) return found;
        }
    }
    return {};
}

// A design or the kit, parsed; nullopt with one line saying why (named after who).
std::optional<nlohmann::ordered_json> ReadJson(const fs::path& path, const std::string& who,
                                               std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxFileBytes || ec) {
        *error = who + ": " + path.filename().string() + " is missing, not a regular file or " +
                 "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        *error = who + ": " + path.filename().string() + " cannot be read";
        return std::nullopt;
    }
    if (NestingDepth(text.str()) > kMaxDepth) {
        *error = who + ": " + path.filename().string() + " nests deeper than " +
                 std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    auto json = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        *error = who + ": " + path.filename().string() + " is not valid JSON";
        return std::nullopt;
    }
    if (std::string at = NumberOutOfRange(json, ""); !at.empty()) {
        *error = who + ": " + at + " is not a number from -1e6 to 1e6";
        return std::nullopt;
    }
    return json;
}

using Faults = std::vector<std::string>;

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

// Lays out every design and checks it against the kit's rig (none: the kit was refused, only
// the layout is checked), printing each fault; the levels when all are sound.
std::optional<std::map<int, levels::Level>> LoadAll(const fs::path& folder,
                                                    const levels::Rig* rig) {
    std::map<int, fs::path> designs = Designs(folder);
    if (designs.empty()) {
        std::fprintf(stderr, "grimble_levels: no levelN.json designs in %s\n",
                     folder.string().c_str());
        return std::nullopt;
    }
    std::map<int, levels::Level> laid;
    bool sound = true;
    for (const auto& [number, path] : designs) {
        std::string name = "level " + std::to_string(number);
        std::string error;
        std::optional<levels::Level> level;
        try {
            std::optional<nlohmann::ordered_json> design = ReadJson(path, name, &error);
            if (design) level = levels::LayOut(nlohmann::json(*design), number, &error);
        } catch (const std::exception& e) {  // a value of the wrong type the layout did not expect
            error = name + ": " + e.what();
        }
        if (!level) {
            std::fprintf(stderr, "%s\n", error.c_str());
            sound = false;
            continue;
        }
        for (const std::string& fault : rig ? levels::Check(*level, *rig) : Faults()) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            sound = false;
        }
        laid.emplace(number, std::move(*level));
    }
    if (!sound) return std::nullopt;
    return laid;
}

struct Designed {
    nlohmann::ordered_json kit;
    std::map<int, levels::Level> levels;
};

// The kit and every level laid out and checked; nullopt after one line a fault.
std::optional<Designed> LoadChecked(const fs::path& folder) {
    std::string error;
    std::optional<nlohmann::ordered_json> kit = ReadJson(folder / "kit.json", "kit", &error);
    if (kit && !levels::KitFault(*kit).empty()) {
        error = levels::KitFault(*kit);
        kit.reset();
    }
    std::optional<levels::Rig> rig;
    if (kit) rig = levels::ReadRig(*kit, &error);
    if (!rig) std::fprintf(stderr, "%s\n", error.c_str());
    auto laid = LoadAll(folder, rig ? &*rig : nullptr);
    if (!rig || !kit || !laid) return std::nullopt;
    return Designed{std::move(*kit), std::move(*laid)};
}

std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The designs' README, when it carries the curve table, with the table the levels make.
std::optional<std::string> CurrentReadme(const fs::path& folder,
                                         const std::map<int, levels::Level>& laid,
                                         std::string* old) {
    std::optional<std::string> readme = ReadText(folder / "README.md");
    if (!readme) return std::nullopt;
    *old = *readme;
    return levels::WithCurveTable(*readme, levels::CurveTable(laid));
}

// Every level's scene, made with the kit; nullopt after one line a fault. A README whose curve
// table is not what the designs hold is one too.
std::optional<std::map<int, nlohmann::ordered_json>> MakeScenes(const fs::path& folder) {
    std::optional<Designed> designed = LoadChecked(folder);
    if (!designed) return std::nullopt;
    const nlohmann::ordered_json& kit = designed->kit;
    const std::map<int, levels::Level>& laid = designed->levels;
    std::string old;
    if (std::optional<std::string> readme = CurrentReadme(folder, laid, &old);
        readme && *readme != old) {
        std::fprintf(stderr,
                     "README.md: the curve table is not what the designs hold: run grimble_levels "
                     "table %s\n",
                     folder.string().c_str());
        return std::nullopt;
    }
    std::map<int, nlohmann::ordered_json> scenes;
    bool sound = true;
    for (const auto& [number, level] : laid) {
        try {
            nlohmann::ordered_json scene = levels::Scene(level, kit);
            std::string fault = levels::PoolOrderFault(scene, number);
            if (fault.empty()) {
                scenes.emplace(number, std::move(scene));
                continue;
            }
            std::fprintf(stderr, "%s\n", fault.c_str());
        } catch (const std::exception& e) {  // the kit holds a value of the wrong type
            std::fprintf(stderr, "level %d: kit.json: %s\n", number, e.what());
        }
        sound = false;
    }
    if (!sound) return std::nullopt;
    return scenes;
}

// Replaces file through a temporary beside it: a failure leaves the old scene whole.
bool WriteReplacing(const fs::path& file, const std::string& text) {
    fs::path tmp = file;
    tmp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// Writes the curve table into the designs' README, between its markers.
int Table(const fs::path& folder) {
    std::optional<Designed> designed = LoadChecked(folder);
    if (!designed) return 1;
    std::string old;
    std::optional<std::string> readme = CurrentReadme(folder, designed->levels, &old);
    if (!readme) {
        std::fprintf(stderr, "grimble_levels: %s has no curve table markers\n",
                     (folder / "README.md").string().c_str());
        return 1;
    }
    if (*readme != old && !WriteReplacing(folder / "README.md", *readme)) {
        std::fprintf(stderr, "grimble_levels: cannot write %s\n",
                     (folder / "README.md").string().c_str());
        return 1;
    }
    std::printf("the curve table holds %zu levels\n", designed->levels.size());
    return 0;
}

int Build(const fs::path& folder, const fs::path& scenesFolder, bool combine) {
    auto scenes = MakeScenes(folder);
    if (!scenes) return 1;
    for (auto& [number, scene] : *scenes) {
        if (combine) levels::CombineStaticCourse(scene);
        fs::path out = scenesFolder / ("level" + std::to_string(number) + ".json");
        if (!WriteReplacing(out, scene.dump(1) + "\n")) {
            std::fprintf(stderr, "grimble_levels: cannot write %s\n", out.string().c_str());
            return 1;
        }
    }
    std::printf("%zu levels written\n", scenes->size());
    // Beside the content's manifest the scenes are the game's own: their meshes are baked too.
    fs::path scenesPath = fs::absolute(scenesFolder).lexically_normal();
    if (scenesPath.filename().empty()) scenesPath = scenesPath.parent_path();  // "scenes/"
    fs::path content = scenesPath.parent_path();
    if (!fs::exists(content / "manifest.json")) return 0;
    std::vector<int> numbers;
    for (const auto& entry : *scenes) numbers.push_back(entry.first);
    std::string error;
    int kept = 0;
    if (!levels::BakeNavigation(content, numbers, &kept, &error)) {
        std::fprintf(stderr, "grimble_levels: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d navigation meshes baked into %s\n", kept, (content / "nav").string().c_str());
    return 0;
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "check" && argc == 3) {
        auto scenes = MakeScenes(argv[2]);
        if (scenes) std::printf("%zu levels are sound\n", scenes->size());
        return scenes ? 0 : 1;
    }
    if (command == "table" && argc == 3) return Table(argv[2]);
    if (command == "build" && argc == 4) return Build(argv[2], argv[3], false);
    if (command == "build" && argc == 5 && std::string(argv[2]) == "--combine")
        return Build(argv[3], argv[4], true);
    std::fprintf(stderr,
                 "usage: grimble_levels check DESIGNS | table DESIGNS | build [--combine] DESIGNS "
                 "SCENES\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    return engine::RunProgram("grimble_levels", Main, argc, argv);
}
