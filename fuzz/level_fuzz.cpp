// Any text as a level design, laid out, checked and turned into a scene with the shipped kit;
// with GRIMBLE_FUZZ_KIT, any text as the kit, for the shipped first level. Each is refused
// with a reason or made whole.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "tools/levels/level_design.h"

namespace {

std::string ReadShipped(const char* name) {
    std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/levels/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
#ifdef GRIMBLE_FUZZ_KIT
    static const std::optional<levels::Level> level = [] {
        std::string why;
        auto design = nlohmann::json::parse(ReadShipped("level1.json"), nullptr, false);
        return levels::LayOut(design, 1, &why);
    }();
    fuzz::Require(level.has_value());
    auto kit = nlohmann::ordered_json::parse(fuzz::Bytes(data, size), nullptr, false);
    if (kit.is_discarded() || !levels::KitFault(kit).empty()) return 0;
    try {
        levels::Scene(*level, kit);
    } catch (const nlohmann::ordered_json::exception&) {
        // grimble_levels reports a kit value of the wrong type as that level's fault line
    }
#else
    static const nlohmann::ordered_json kit =
        nlohmann::ordered_json::parse(ReadShipped("kit.json"), nullptr, false);
    static const std::optional<levels::Rig> rig = levels::ReadRig(kit, &error);
    fuzz::Require(rig.has_value());
    auto design = nlohmann::json::parse(fuzz::Bytes(data, size), nullptr, false);
    if (design.is_discarded()) return 0;
    std::optional<levels::Level> level = levels::LayOut(design, 1, &error);
    fuzz::Require(level || !error.empty());
    if (!level) return 0;
    levels::Check(*level, *rig);
    levels::Scene(*level, kit);
#endif
    return 0;
}
