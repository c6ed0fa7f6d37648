/*
 * Shows, checks and creates the player's save files from the command line. Dump and check share
 * one path: Load decodes the file and lists what the game would correct, then Problem picks the
 * first reason not to accept it. Dump prints whatever was decoded before it reports a problem,
 * whereas check prints nothing for a sound file. Creating a save stands apart: it encodes a new
 * player and refuses a path that is already taken.
 */
#include "app/save_command.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "app/prefs_command.h"
#include "engine/core/durable_file.h"
#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"

namespace app {
namespace {

struct LoadedSave {
    game::PlayerData record;  // as the file holds it, before the game corrects anything
    game::SaveReadResult result;
    std::vector<std::string> unusable;  // what the game would correct on loading it
};

// Returns nullopt only when the bytes cannot be read. Damage found while decoding is kept in
// result, so that the caller can still show what was read.
std::optional<LoadedSave> Load(const std::filesystem::path& file, const char* command) {
    std::string error;
    std::optional<std::string> bytes =
        engine::ReadWholeFile(file, &error, game::PlayerData::s_FileLimit);
    if (!bytes) {
        std::fprintf(stderr, "grimble: save %s: %s\n", command, error.c_str());
        return std::nullopt;
    }
    LoadedSave loaded;
    loaded.result = game::SaveFile::Decode(*bytes, loaded.record);
    // The corrections are made on a copy, so record keeps the file's own values for dump; only the
    // list of corrections is kept.
    game::PlayerData corrected = loaded.record;
    loaded.unusable = game::SaveFile::BringIntoRange(corrected);
    return loaded;
}

// What makes the game not take the file as it is, or nothing for a sound file.
// usable: whether values the game corrects on loading count as a problem (for check, not dump).
std::optional<std::string> Problem(const LoadedSave& loaded, bool usable) {
    // The first match wins, so the order matters: a version that is too old comes before damage,
    // and values out of range are named only when nothing worse was found.
    const game::SaveReadResult& result = loaded.result;
    if (result.tooOld) {
        return fmt::format(
            "version {} at byte 0 is older than {}; the game replaces the file "
            "with a new save",
            result.version, game::PlayerData::s_OldestRead);
    }
    if (result.fault) {
        return fmt::format("damaged at byte {}: {}", result.fault->offset, result.fault->message);
    }
    // Here the fields were read as one version while the version number claims another;
    // result.version is the one the fields fit.
    if (result.claimedVersion) {
        return fmt::format(
            "damaged at byte 0: the version reads {} but the file holds the fields of "
            "version {}",
            *result.claimedVersion, result.version);
    }
    // With usable false, a file whose only trouble is such values has no problem: dump returns 0
    // for it where check returns 1.
    if (usable && !loaded.unusable.empty()) {
        return fmt::format("holds values the game cannot use: {}",
                           fmt::join(loaded.unusable, "; "));
    }
    return std::nullopt;
}

void SayProblem(const char* command, const std::filesystem::path& file, const std::string& what) {
    std::fprintf(stderr, "grimble: save %s: %s: %s\n", command, file.c_str(), what.c_str());
}

// Infinities and NaNs have no JSON number, so they print as their bit pattern.
std::string FloatJson(float value) {
    // Infinity, for example, prints as the JSON string "0x7F800000". Keeping the bits also tells
    // one NaN from another.
    if (std::isfinite(value)) return FormatFloat(value);
    return nlohmann::json(fmt::format("0x{:08X}", std::bit_cast<uint32_t>(value))).dump();
}

std::string RecordJson(const game::PlayerData& p, int32_t version) {
    // The ordered type keeps the order of p.consumables; the plain one would sort the keys as text
    // and put "10" before "2".
    nlohmann::ordered_json consumables = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : p.consumables) {
        consumables[std::to_string(static_cast<int32_t>(kind))] = count;
    }
    nlohmann::ordered_json highscores = nlohmann::ordered_json::array();
    for (const game::HighscoreEntry& e : p.highscores) {
        // Pairs that each begin with a string make the library build an object here, not nested
        // arrays.
        highscores.push_back({{"name", e.name}, {"score", e.score}});
    }
    using J = nlohmann::json;
    // Each value is JSON text already, because the library would widen a float to a double and
    // print 0.1f as 0.10000000149011612. FloatJson keeps it at 0.1.
    const std::pair<const char*, std::string> fields[] = {
        {"version", J(version).dump()},
        {"coins", J(p.coins).dump()},
        {"premium", J(p.premium).dump()},
        {"consumables", consumables.dump()},
        {"characters", J(p.characters).dump()},
        {"usedCharacter", J(p.usedCharacter).dump()},
        {"characterAccessories", J(p.characterAccessories).dump()},
        {"themes", J(p.themes).dump()},
        {"usedTheme", J(p.usedTheme).dump()},
        {"highscores", highscores.dump()},
        {"previousName", J(p.previousName).dump()},
        {"licenceAccepted", J(p.licenceAccepted).dump()},
        {"masterVolume", FloatJson(p.masterVolume)},
        {"musicVolume", FloatJson(p.musicVolume)},
        {"masterSFXVolume", FloatJson(p.masterSFXVolume)},
        {"ftueLevel", J(p.ftueLevel).dump()},
        {"rank", J(p.rank).dump()},
        {"tutorialDone", J(p.tutorialDone).dump()},
    };
    std::string out = "{";
    for (const auto& [name, json] : fields) {
        // out starts as "{" with size 1, so the comma appears from the second field on.
        out += fmt::format("{}\"{}\": {}", out.size() > 1 ? ", " : "", name, json);
    }
    return out + "}";
}

}  // namespace

int DumpSave(const std::filesystem::path& file) {
    std::optional<LoadedSave> loaded = Load(file, "dump");
    if (!loaded) return 1;
    std::optional<std::string> problem = Problem(*loaded, false);
    // For a version that is too old only the number is printed, not the record; the exit code is
    // still 1, since Problem reports that case first.
    if (loaded->result.tooOld) {
        std::printf("{\"version\": %d}\n", static_cast<int>(loaded->result.version));
    } else {
        std::puts(RecordJson(loaded->record, loaded->result.version).c_str());
    }
    if (!problem) return 0;
    SayProblem("dump", file, *problem);
    return 1;
}

int CheckSave(const std::filesystem::path& file) {
    std::optional<LoadedSave> loaded = Load(file, "check");
    if (!loaded) return 1;
    std::optional<std::string> problem = Problem(*loaded, true);
    if (!problem) return 0;
    SayProblem("check", file, *problem);
    return 1;
}

int WriteNewSave(const std::filesystem::path& file) {
    std::error_code ec;
    // An error while looking for the file counts as a refusal too, so nothing is written to a path
    // whose state is unknown.
    if (std::filesystem::exists(file, ec) || ec) {
        SayProblem("new", file, ec ? ec.message() : "the file exists; not replacing it");
        return 1;
    }
    std::string error;
    if (!engine::WriteFileDurably(file, game::SaveFile::Encode(game::PlayerData::NewPlayer()),
                                  &error)) {
        std::fprintf(stderr, "grimble: save new: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
