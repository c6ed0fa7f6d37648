// The player's whole possession and progress: currencies, power-ups in stock, characters,
// accessories and themes owned and selected, highscores, volumes and progress. One record for
// the whole process, kept in "save.bin" in the data folder and written whole by Save. Other
// code changes the fields directly and then calls Save.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/ConsumableType.h"
#include "game/data/HighscoreEntry.h"

namespace game {

class PlayerData {
  public:
    static constexpr int32_t s_Version = 12;    // the version every save writes
    static constexpr int32_t s_OldestRead = 6;  // older files are replaced by a new save
    static constexpr size_t s_MaxHighscores = 10;
    static constexpr size_t s_FileLimit = size_t{1} << 20;  // a real record is a few KB

    // ---- The one record --------------------------------------------------------------------
    static PlayerData* instance();  // the record; null until the first Create
    // Makes the record if needed (and then starts the character and theme catalogue loads),
    // then (re-)reads save.bin or starts anew.
    static void Create();
    static void NewSave();          // resets currencies, stock, ownership and progress, and saves
    static PlayerData NewPlayer();  // the record a new player starts with, not saved anywhere

    void Read();  // replaces the persisted fields with those of saveFile; repairs a damaged file
    bool Save();  // writes the whole record crash-safe to saveFile; false (logged) if not written
    // Why the last save failed (a full or read-only disk...); empty while saving works.
    static const std::string& saveProblem();

    // ---- Inventory and highscores ----------------------------------------------------------
    void Consume(ConsumableType type);           // one fewer in stock and saves; none: no-op
    void Add(ConsumableType type);               // one more in stock, and saves
    void AddCharacter(const std::string& name);  // appends to characters; does not save
    void AddTheme(const std::string& theme);     // appends to themes; does not save
    void AddAccessory(const std::string& name);  // appends "character:accessory"; does not save
    int32_t GetScorePlace(int32_t score) const;  // where score belongs in highscores
    void InsertScore(int32_t score, const std::string& name);  // keeps the best 10

    // ---- Fields ----------------------------------------------------------------------------
    std::string saveFile;  // full path of the save file, set by Create; not in the file
    int32_t coins = 0;
    int32_t premium = 0;
    std::map<ConsumableType, int32_t> consumables;  // a kind is present only with a count >= 1
    std::vector<std::string> characters;            // in the order acquired
    int32_t usedCharacter = 0;                      // index into characters
    int32_t usedAccessory = -1;  // in the selected character's accessories; -1 none; not saved
    std::vector<std::string> characterAccessories;  // "character:accessory"
    std::vector<std::string> themes;
    int32_t usedTheme = 0;                   // index into themes
    std::vector<HighscoreEntry> highscores;  // best first, at most s_MaxHighscores
    std::string previousName = "Boy";        // the name last typed for a highscore
    bool licenceAccepted = false;
    bool tutorialDone = false;  // only a file holding true sets it
    // A volume at or below the lowest float has not been set yet; the music player fills it in.
    float masterVolume = std::numeric_limits<float>::lowest();
    float musicVolume = std::numeric_limits<float>::lowest();
    float masterSFXVolume = std::numeric_limits<float>::lowest();
    int32_t ftueLevel = 0;  // 0 new, 1 after the start button, 2 after the first run
    int32_t rank = 0;

  private:
    friend void DropPlayerDataForTesting();

    struct OldFile {
        int32_t version;
        std::string bytes;
    };

    void ResetProgress();
    bool KeepDamaged(const std::string& bytes, const std::string& what, const std::string& next);
    bool KeepOldFile();

    static std::unique_ptr<PlayerData> m_Instance;
    bool m_FileUntouchable = false;    // the file could not be read or kept: never write over it
    bool m_Unsaved = false;            // the last save failed: memory is ahead of the file
    std::optional<OldFile> m_OldFile;  // an older version's file, copied before the first save
};

// Adds amount to a counter of the record, stopping at the int32 limits: a count read from a file
// may already stand at the largest int32.
void AddSaturating(int32_t& counter, int64_t amount);

// Forgets the record, so that a test starts from a new process's state.
void DropPlayerDataForTesting();

}  // namespace game
