#include "game/data/PlayerData.h"
#include "engine/platform/application.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/CoroutineHandler.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/SaveFile.h"

namespace game {
namespace {

// The moment a copy is kept, in UTC: "20261225T211900Z".
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string g_saveProblem;  // why the last save failed; empty once one succeeds

}  // namespace

std::unique_ptr<PlayerData> PlayerData::m_Instance;

PlayerData* PlayerData::instance() {
    return m_Instance.get();
}

PlayerData PlayerData::NewPlayer() {
    PlayerData fresh;
    fresh.ResetProgress();
    return fresh;
}

// The catalogues load on the shared runner, so that no scene change cuts them short.
void PlayerData::Create() {
    if (!m_Instance) {
        m_Instance = std::make_unique<PlayerData>();
        CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
        CoroutineHandler::StartStaticCoroutine(ThemeDatabase::LoadDatabase());
    }
    PlayerData& data = *m_Instance;
    data.saveFile = (engine::GetApp().dataFolder() / "save.bin").string();
    if (data.m_Unsaved && !data.m_FileUntouchable) {  // reading the file would lose progress
        data.Save();
        return;
    }
    std::error_code ec;
    bool absent = std::filesystem::symlink_status(data.saveFile, ec).type() ==
                  std::filesystem::file_type::not_found;
    if (!absent) {
        data.Read();
    } else {
        data.m_FileUntouchable = false;  // nothing there to protect any more
        NewSave();
    }
}

void PlayerData::NewSave() {
    if (!m_Instance) {
        engine::Log::Error("PlayerData.NewSave before PlayerData.Create: there is no record yet");
        return;
    }
    m_Instance->ResetProgress();
    m_Instance->m_OldFile.reset();  // a reset the player asked for keeps nothing of the old file
    m_Instance->Save();
}

// The highscores, the last name, the agreement, the tutorial flag and the volumes survive.
void PlayerData::ResetProgress() {
    characters = {"Boy"};
    themes = {"Day"};
    characterAccessories.clear();
    consumables.clear();
    usedCharacter = 0;
    usedTheme = 0;
    usedAccessory = -1;
    coins = 0;
    premium = 0;
    ftueLevel = 0;
    rank = 0;
}

void PlayerData::Read() {
    std::string error;
    std::optional<std::string> bytes = engine::ReadWholeFile(saveFile, &error, s_FileLimit);
    if (!bytes) {
        engine::Log::Error(
            fmt::format("Cannot read the save file: {}; playing on with the record "
                        "in memory, and the file will not be written over",
                        error));
        m_FileUntouchable = true;
        return;
    }
    m_FileUntouchable = false;
    m_OldFile.reset();
    SaveReadResult result = SaveFile::Decode(*bytes, *this);
    if (result.tooOld) {
        ResetProgress();
        if (KeepDamaged(*bytes, fmt::format("of version {}, too old to read", result.version),
                        "is starting a new save")) {
            Save();
        }
        return;
    }
    if (result.fault) {
        KeepDamaged(
            *bytes,
            fmt::format("damaged at byte {} ({})", result.fault->offset, result.fault->message),
            "is saving what could be read");
    } else if (result.claimedVersion) {
        KeepDamaged(*bytes,
                    fmt::format("damaged: its version reads {} but it holds the fields of "
                                "version {}",
                                *result.claimedVersion, result.version),
                    "read it as version " + std::to_string(result.version));
    } else if (result.version < s_Version) {
        m_OldFile = OldFile{result.version, std::move(*bytes)};
    }
    std::vector<std::string> corrected = SaveFile::BringIntoRange(*this);
    if (!corrected.empty()) {
        engine::Log::Warning(fmt::format("The save file {} holds values the game cannot use: {}",
                                         saveFile, fmt::join(corrected, "; ")));
    }
    if ((result.fault || result.claimedVersion) && !m_FileUntouchable) Save();
}

// Keeps the damaged bytes beside the file before the repaired record may replace it; without a
// copy the file is never written over.
bool PlayerData::KeepDamaged(const std::string& bytes, const std::string& what,
                             const std::string& next) {
    std::string error;
    std::optional<std::filesystem::path> copy =
        engine::KeepCopy(saveFile + ".damaged-" + UtcStamp(), bytes, &error);
    if (!copy) {
        engine::Log::Error(
            fmt::format("The save file {} is {} and no copy of it could be kept: "
                        "{}; it will not be written over",
                        saveFile, what, error));
        m_FileUntouchable = true;
        return false;
    }
    engine::Log::Warning(fmt::format("The save file {} is {}; kept it as {} and {}", saveFile, what,
                                     copy->string(), next));
    return true;
}

// A file from an older game is kept once as it was, since the first save drops what the older
// version meant by its fields.
bool PlayerData::KeepOldFile() {
    if (!m_OldFile) return true;
    std::string error;
    std::optional<std::filesystem::path> copy =
        engine::KeepCopy(fmt::format("{}.v{}-{}", saveFile, m_OldFile->version, UtcStamp()),
                         m_OldFile->bytes, &error);
    if (!copy) {
        g_saveProblem = fmt::format("cannot keep a copy of the older save file: {}", error);
        engine::Log::Error(fmt::format("Not saving over {}: {}", saveFile, g_saveProblem));
        return false;
    }
    engine::Log::Info(
        fmt::format("Kept the save file of version {} as {}", m_OldFile->version, copy->string()));
    m_OldFile.reset();
    return true;
}

// A failed save leaves the record in memory marked unsaved; every later save point tries again.
bool PlayerData::Save() {
    m_Unsaved = true;
    if (m_FileUntouchable) {
        g_saveProblem = "the save file could not be read, so it is not written over";
        engine::Log::Error(
            fmt::format("Not saving over {}, which could not be read or kept", saveFile));
        return false;
    }
    if (!KeepOldFile()) return false;
    std::string error;
    if (!engine::WriteFileDurably(saveFile, SaveFile::Encode(*this), &error)) {
        g_saveProblem = error;
        engine::Log::Error(fmt::format("Cannot save the player's record: {}", error));
        return false;
    }
    m_Unsaved = false;
    g_saveProblem.clear();
    return true;
}

const std::string& PlayerData::saveProblem() {
    return g_saveProblem;
}

void PlayerData::Consume(ConsumableType type) {
    auto it = consumables.find(type);
    if (it == consumables.end()) return;
    if (it->second <= 1) {
        consumables.erase(it);
    } else {
        --it->second;
    }
    Save();
}

void PlayerData::Add(ConsumableType type) {
    AddSaturating(consumables[type], 1);
    Save();
}

void PlayerData::AddCharacter(const std::string& name) {
    characters.push_back(name);
}

void PlayerData::AddTheme(const std::string& theme) {
    themes.push_back(theme);
}

void PlayerData::AddAccessory(const std::string& name) {
    characterAccessories.push_back(name);
}

// A binary search that stops at the first equal score it meets, which need not be the first
// of a run of equal scores.
int32_t PlayerData::GetScorePlace(int32_t score) const {
    HighscoreEntry probe{"", score};
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(highscores.size()) - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int order = highscores[mid].CompareTo(probe);
        if (order == 0) return mid;
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

void PlayerData::InsertScore(int32_t score, const std::string& name) {
    highscores.insert(highscores.begin() + GetScorePlace(score), HighscoreEntry{name, score});
    if (highscores.size() > s_MaxHighscores) highscores.resize(s_MaxHighscores);
}

void AddSaturating(int32_t& counter, int64_t amount) {
    counter = static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} + amount,
                                                       std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
}

void DropPlayerDataForTesting() {
    PlayerData::m_Instance.reset();
    g_saveProblem.clear();
}

}  // namespace game
