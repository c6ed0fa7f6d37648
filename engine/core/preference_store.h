// The game's persistent key-value store: 32-bit ints and floats under string keys.
//
// A key keeps the type it was first written with; a key never written reads 0. Writes stay in
// memory and reach the file (through WriteFileDurably) once the oldest unsaved change is
// kFlushDelaySeconds old, so keys written every physics step cost no file write each; the
// engine also calls Flush at pause, focus loss, scene change and quit. A damaged file is set
// aside under a new name, never overwritten, and the store starts empty.
//
// File: {"format": 1, "ints": {"levelId": 1}, "floats": {"PlayerZ": -2.0}}
#pragma once

#include <filesystem>
#include <map>
#include <optional>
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
    static constexpr double kFlushDelaySeconds = 0.5;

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

    // ---- Saving -----------------------------------------------------------------
    void Tick(double realSeconds);  // every frame, monotonic clock; flushes when changes are due
    bool Flush();                   // writes now if anything changed; false (logged) on failure
    bool hasUnsavedChanges() const { return dirty_; }           // changes not in the file yet
    int fileWriteCount() const { return fileWriteCount_; }      // successful file writes so far
    const std::filesystem::path& file() const { return file_; }  // where the store saves

private:
    void Load();
    bool SetAsideDamaged();
    bool Set(PrefEntry entry);
    const PrefEntry* Find(std::string_view key) const;

    std::filesystem::path file_;
    std::map<std::string, PrefEntry, std::less<>> entries_;
    bool dirty_ = false;
    std::optional<double> dirtySince_;  // the first Tick that saw the unsaved changes
    std::string damagedReason_;         // set while a damaged file could not be moved aside
    int fileWriteCount_ = 0;
};

}  // namespace engine
