#include "game/data/PlayerData.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/CoroutineHandler.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/SaveFile.h"

namespace game {
namespace {

// "<file>.damaged-<UTC time>", with a counter behind it when that copy already exists. A name
// that cannot be looked at is returned as it is: writing to it then fails and is reported.
std::filesystem::path UnusedDamagedName(const std::string& file) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::string stem =
        fmt::format("{}.damaged-{:04}{:02}{:02}T{:02}{:02}{:02}Z", file, utc.tm_year + 1900,
                    utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::filesystem::path candidate = stem;
    for (int n = 2;; ++n) {
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) || ec) return candidate;
        candidate = fmt::format("{}-{}", stem, n);
    }
}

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
    std::error_code ec;
    bool exists = std::filesystem::exists(data.saveFile, ec);
    if (exists || ec) {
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
    std::optional<std::string> bytes = engine::ReadWholeFile(saveFile, &error);
    if (!bytes) {
        engine::Log::Error(
            fmt::format("Cannot read the save file: {}; playing on with the record "
                        "in memory, and the file will not be written over",
                        error));
        m_FileUntouchable = true;
        return;
    }
    m_FileUntouchable = false;
    SaveReadResult result = SaveFile::Decode(*bytes, *this);
    if (result.tooOld) {
        engine::Log::Info(
            fmt::format("The save file {} is of version {}, too old to read; "
                        "starting a new save",
                        saveFile, result.version));
        ResetProgress();
        Save();
    } else if (result.fault) {
        RepairDamaged(*bytes, *result.fault);
    }
}

// Keeps the damaged bytes beside the file before the repaired record replaces it.
void PlayerData::RepairDamaged(const std::string& bytes, const ReadFault& fault) {
    BringSelectionsIntoRange();
    std::filesystem::path copy = UnusedDamagedName(saveFile);
    std::string error;
    if (!engine::WriteFileDurably(copy, bytes, &error)) {
        engine::Log::Error(
            fmt::format("The save file {} is damaged at byte {} ({}) and no copy "
                        "of it could be kept: {}; it will not be written over",
                        saveFile, fault.offset, fault.message, error));
        m_FileUntouchable = true;
        return;
    }
    engine::Log::Warning(
        fmt::format("The save file {} is damaged at byte {} ({}); kept it as {} "
                    "and is saving what could be read",
                    saveFile, fault.offset, fault.message, copy.string()));
    Save();
}

void PlayerData::BringSelectionsIntoRange() {
    if (usedCharacter < 0 || static_cast<size_t>(usedCharacter) >= characters.size()) {
        usedCharacter = 0;
    }
    if (usedTheme < 0 || static_cast<size_t>(usedTheme) >= themes.size()) usedTheme = 0;
}

bool PlayerData::Save() {
    if (m_FileUntouchable) {
        engine::Log::Error(
            fmt::format("Not saving over {}, which could not be read or kept", saveFile));
        return false;
    }
    std::string error;
    if (!engine::WriteFileDurably(saveFile, SaveFile::Encode(*this), &error)) {
        engine::Log::Error(fmt::format("Cannot save the player's record: {}", error));
        return false;
    }
    return true;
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

// A count read from a file may already stand at the largest int32; it stays there.
void PlayerData::Add(ConsumableType type) {
    int32_t& count = consumables[type];
    if (count < std::numeric_limits<int32_t>::max()) ++count;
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

void DropPlayerDataForTesting() {
    PlayerData::m_Instance.reset();
}

}  // namespace game
