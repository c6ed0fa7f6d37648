// The game's persistent key-value store: 32-bit ints and floats under string keys.
//
// A key keeps the type it was first written with; a key never written reads 0. Writes stay in
// memory until they reach the file (through WriteFileDurably), which happens:
//   - at the end of the frame (Tick) that changed a lasting key: the player's progress and
//     settings, which a crash must not take back;
//   - for every other key (the level's state, written all through play), at pause, focus
//     loss, scene change and quit (the engine calls Flush), and otherwise by Tick once
//     kBackgroundWriteSeconds have passed since the last write, so keys written every physics
//     step cost one file write every few seconds at most.
// A damaged file is set aside under a new name, never overwritten, and the store starts empty.
//
// File: {"format": 1, "ints": {"levelId": 1}, "floats": {"PlayerZ": -2.0}}
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefType { None, Int, Float };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::None;
    int intValue = 0;         // 0 unless type is Int
    float floatValue = 0.0f;  // 0 unless type is Float
};

class PreferenceStore {
  public:
    static constexpr double kBackgroundWriteSeconds = 5.0;

    explicit PreferenceStore(std::filesystem::path file);  // loads file when it exists
    // Every key of file, sorted by key, without changing anything on disk: nullopt with the
    // reason when the file is damaged or cannot be read; an absent file holds no key.
    static std::optional<std::vector<PrefEntry>> ReadFile(const std::filesystem::path& file,
                                                          std::string* reason);

    // ---- Reading ----------------------------------------------------------------
    int GetInt(std::string_view key) const;       // 0 when unwritten or holding a float
    float GetFloat(std::string_view key) const;   // 0 when unwritten or holding an int
    bool HasKey(std::string_view key) const;      // the key was written
    PrefType TypeOf(std::string_view key) const;  // None when unwritten
    std::vector<PrefEntry> Entries() const;       // every key, sorted by key

    // ---- Writing (in memory until the next flush) -------------------------------
    bool SetInt(std::string_view key, int value);      // false (logged) when the key is a float
    bool SetFloat(std::string_view key, float value);  // false (logged) for an int key or NaN/inf
    void DeleteAll();                                  // forgets every key
    void MarkLasting(std::string_view key);  // its changes are written at the end of their frame
    bool IsLasting(std::string_view key) const;

    // ---- Saving -----------------------------------------------------------------
    void Tick(double realSeconds);  // at the end of every frame, monotonic clock; writes when due
    bool Flush();                   // writes now if anything changed; false (logged) on failure
    bool hasUnsavedChanges() const { return dirty_; }            // changes not in the file yet
    int fileWriteCount() const { return fileWriteCount_; }       // successful file writes so far
    const std::filesystem::path& file() const { return file_; }  // where the store saves
    // Why the last write to the file failed; empty until one fails and again once one works.
    const std::string& writeProblem() const { return writeProblem_; }

  private:
    void Load();
    bool SetAsideDamaged();
    bool Set(std::string_view key, PrefType type, int intValue, float floatValue);
    const PrefEntry* Find(std::string_view key) const;
    PrefEntry* FindEntry(std::string_view key);

    std::filesystem::path file_;
    std::map<std::string, PrefEntry, std::less<>> entries_;
    // The game reads the same few keys, named by the same literals, many times a step: the
    // entry last found for a key's characters at that address is tried first (and checked).
    struct RecentFind {
        const char* data = nullptr;
        size_t size = 0;
        PrefEntry* entry = nullptr;
    };
    static constexpr size_t kRecentFinds = 64;
    mutable std::array<RecentFind, kRecentFinds> recentFinds_{};
    std::set<std::string, std::less<>> lasting_;
    bool dirty_ = false;
    bool lastingDirty_ = false;        // a lasting key is among the unsaved changes
    std::optional<double> clock_;      // the last Tick's time
    std::optional<double> lastWrite_;  // the last write or attempt, on that clock
    std::string damagedReason_;        // set while a damaged file could not be moved aside
    std::string writeProblem_;
    int fileWriteCount_ = 0;
};

}  // namespace engine
