/*
 * Keeps int and float values in a map sorted by key and mirrors them to one JSON file. Reading
 * goes through ReadEntries, which checks the whole text before the constructor or ReadFile accepts
 * any of it. Set changes memory only and raises dirty_, plus lastingDirty_ for a lasting key; Tick
 * and Flush later turn those flags into a rewrite of the whole file. While damagedReason_ is not
 * empty, a damaged file still sits at file_, and Flush must move it away before it may write.
 */
#include "engine/core/preference_store.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using EntryMap = std::map<std::string, PrefEntry, std::less<>>;
using nlohmann::json;

// Serialize writes this number and ParseFile demands it, so raising it makes files saved earlier
// count as damaged unless ParseFile learns to accept the old number too.
constexpr int kFormat = 1;

const char* TypeName(PrefType type) {
    switch (type) {
        case PrefType::None:
            return "none";
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
    }
    return "?";
}

// The unsigned form is tested first because the parser keeps non-negative integers as uint64_t:
// 18446744073709551615 read as int64_t would become -1 and pass the range check. 2147483648 gives
// nullopt, and so does 1.0, which the parser holds as a floating-point number.
std::optional<int> ReadInt(const json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned()) {
        auto u = value.get<uint64_t>();
        if (u > uint64_t{std::numeric_limits<int32_t>::max()}) return std::nullopt;
        return static_cast<int>(u);
    }
    auto i = value.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(i);
}

// Casting a double beyond the float range to float is undefined, so such a file is damaged.
std::optional<float> ReadFloat(const json& value) {
    // Whole numbers pass as well, so a 2 under "floats" reads as 2.0.
    if (!value.is_number()) return std::nullopt;
    double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// Adds one section ("ints" or "floats") of the file to entries; false with *reason when damaged.
bool ReadSection(const json& root, const char* name, PrefType type, EntryMap& entries,
                 std::string* reason) {
    auto section = root.find(name);
    if (section == root.end() || !section->is_object()) {
        *reason = fmt::format("\"{}\" is missing or not an object", name);
        return false;
    }
    for (const auto& [key, value] : section->items()) {
        PrefEntry entry{key, type, 0, 0.0f};
        // Only the reader that type selects runs, so two empty results mean that the value was
        // bad. The field of the other type stays 0, which GetInt and GetFloat rely on.
        std::optional<int> i = type == PrefType::Int ? ReadInt(value) : std::nullopt;
        std::optional<float> f = type == PrefType::Float ? ReadFloat(value) : std::nullopt;
        if (!i && !f) {
            *reason =
                fmt::format("\"{}\" under \"{}\" is not a valid {}", key, name, TypeName(type));
            return false;
        }
        entry.intValue = i.value_or(0);
        entry.floatValue = f.value_or(0.0f);
        // A parsed JSON object holds each key once, so a failed emplace means that the other
        // section already supplied the key.
        if (!entries.emplace(key, std::move(entry)).second) {
            *reason = fmt::format("\"{}\" is both an int and a float", key);
            return false;
        }
    }
    return true;
}

// All or nothing: a single bad value rejects the whole file, and *reason then says which one.
std::optional<EntryMap> ParseFile(const std::string& text, std::string* reason) {
    // The false turns exceptions off, so a syntax error comes back as a discarded value instead of
    // a throw.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        *reason = "not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        *reason = "not a JSON object";
        return std::nullopt;
    }
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat) {
        *reason = fmt::format("\"format\" is not {}", kFormat);
        return std::nullopt;
    }
    EntryMap entries;
    if (!ReadSection(root, "ints", PrefType::Int, entries, reason)) return std::nullopt;
    if (!ReadSection(root, "floats", PrefType::Float, entries, reason)) return std::nullopt;
    return entries;
}

// Floats are stored as the double of the float, which reads back to the very same float.
std::string Serialize(const EntryMap& entries) {
    // Both start as empty objects because a section without keys would otherwise be written as
    // null, which ReadSection rejects on the next load.
    nlohmann::ordered_json ints = nlohmann::ordered_json::object();
    nlohmann::ordered_json floats = nlohmann::ordered_json::object();
    for (const auto& [key, entry] : entries) {
        if (entry.type == PrefType::Int) ints[key] = entry.intValue;
        if (entry.type == PrefType::Float) floats[key] = static_cast<double>(entry.floatValue);
    }
    // Each element is a pair that begins with a string, which makes nlohmann::json build an object
    // here and not an array.
    nlohmann::ordered_json root = {
        {"format", kFormat}, {"ints", std::move(ints)}, {"floats", std::move(floats)}};
    // With replace, bytes in a key that are not valid UTF-8 become U+FFFD; the default handler
    // would throw in the middle of a save.
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

constexpr size_t kFileLimit = size_t{4} << 20;  // far beyond every key the game writes

// The store's entries as the file holds them; an absent file holds none.
std::optional<EntryMap> ReadEntries(const std::filesystem::path& file, bool* absent,
                                    std::string* reason) {
    // symlink_status does not follow links, so a link to a missing file counts as present. Errors
    // other than "not found" also go on to ReadWholeFile, so a file that cannot be examined is not
    // mistaken for an empty store.
    std::error_code ec;
    *absent =
        std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found;
    if (*absent) return EntryMap{};
    std::optional<std::string> text = ReadWholeFile(file, reason, kFileLimit);
    return text ? ParseFile(*text, reason) : std::nullopt;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

// The reason is stored before SetAsideDamaged runs, because that method quotes it in the log and
// clears it once the move succeeds. A file that cannot be read takes the same path as one that
// cannot be parsed.
void PreferenceStore::Load() {
    bool absent = false;
    std::string reason;
    std::optional<EntryMap> entries = ReadEntries(file_, &absent, &reason);
    if (entries) {
        entries_ = std::move(*entries);
        return;
    }
    damagedReason_ = reason;
    SetAsideDamaged();
}

std::optional<std::vector<PrefEntry>> PreferenceStore::ReadFile(const std::filesystem::path& file,
                                                                std::string* reason) {
    bool absent = false;
    std::string why;
    std::optional<EntryMap> entries = ReadEntries(file, &absent, &why);
    // A reason that already contains the path is passed on as it is; one such as "not valid JSON"
    // gets the path put in front.
    if (!entries) {
        *reason = why.find(file.string()) == std::string::npos
                      ? fmt::format("{} is damaged: {}", file.string(), why)
                      : why;
        return std::nullopt;
    }
    std::vector<PrefEntry> result;
    for (auto& [key, entry] : *entries) result.push_back(std::move(entry));
    return result;
}

// Moves the damaged file out of the way so that saving never overwrites what it held. The name
// is taken exclusively: a file that appeared under it meanwhile is never replaced.
bool PreferenceStore::SetAsideDamaged() {
    std::filesystem::path stem = file_;
    // Appends to the full name and keeps the extension: prefs.json gives prefs.json.damaged.
    stem += ".damaged";
    std::string error;
    std::optional<std::filesystem::path> aside = MoveAside(file_, stem, &error, true);
    if (!aside) {
        // damagedReason_ stays set on this path, which is what makes Flush retry the move and
        // write nothing until it works.
        writeProblem_ = fmt::format("the damaged preferences file cannot be set aside: {}", error);
        Log::Error(
            fmt::format("Preferences file {} is damaged ({}) and cannot be set aside: "
                        "{}; it will not be overwritten",
                        file_.string(), damagedReason_, error));
        return false;
    }
    Log::Warning(
        fmt::format("Preferences file {} is damaged ({}); kept it as {} and started "
                    "with empty preferences",
                    file_.string(), damagedReason_, aside->string()));
    // Lifts the block in Flush, now that the old contents lie under another name.
    damagedReason_.clear();
    return true;
}

// The cast lets const readers share FindEntry, which changes nothing but the mutable recentFinds_.
// Even a read can therefore write to the store, so threads sharing one need a lock around reads
// too.
const PrefEntry* PreferenceStore::Find(std::string_view key) const {
    return const_cast<PreferenceStore*>(this)->FindEntry(key);
}

// The map's entries stay where they are until DeleteAll, which forgets the recent finds.
PrefEntry* PreferenceStore::FindEntry(std::string_view key) {
    // The slot depends on where the characters lie and how many there are, not on what they say:
    // address 0x1008 with size 5 gives (513 ^ 5) % 64 = 4. Keys that share a slot just replace
    // each other.
    auto at = reinterpret_cast<uintptr_t>(key.data());
    RecentFind& recent = recentFinds_[((at >> 3) ^ key.size()) % kRecentFinds];
    // The same address and size do not prove the same key, since a buffer can be refilled with
    // other text, so the entry's own key is compared before the map search is skipped.
    if (recent.data == key.data() && recent.size == key.size() && recent.entry &&
        recent.entry->key == key) {
        return recent.entry;
    }
    auto it = entries_.find(key);
    // Misses are not remembered, so a key that Set adds later is found at once.
    if (it == entries_.end()) return nullptr;
    recent = {key.data(), key.size(), &it->second};
    return &it->second;
}

// The type is not tested: ReadSection and Set keep the field of the other type at 0, so a float
// key reads 0 here. GetFloat works the same way.
int PreferenceStore::GetInt(std::string_view key) const {
    const PrefEntry* entry = Find(key);
    return entry ? entry->intValue : 0;
}

float PreferenceStore::GetFloat(std::string_view key) const {
    const PrefEntry* entry = Find(key);
    return entry ? entry->floatValue : 0.0f;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

PrefType PreferenceStore::TypeOf(std::string_view key) const {
    const PrefEntry* entry = Find(key);
    return entry ? entry->type : PrefType::None;
}

std::vector<PrefEntry> PreferenceStore::Entries() const {
    std::vector<PrefEntry> result;
    result.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) result.push_back(entry);
    return result;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Set(key, PrefType::Int, value, 0.0f);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity. The library would write null, ReadFloat would refuse it, and
    // the whole file would count as damaged on the next load.
    if (!std::isfinite(value)) {
        Log::Error(fmt::format("Preference \"{}\" refused: {} cannot be saved", key, value));
        return false;
    }
    return Set(key, PrefType::Float, 0, value);
}

// Set looks at the mark when a value changes, so marking a key does not hurry a change made
// before. The key need not exist yet, and the mark outlives DeleteAll.
void PreferenceStore::MarkLasting(std::string_view key) {
    lasting_.emplace(key);
}

bool PreferenceStore::IsLasting(std::string_view key) const {
    return lasting_.contains(key);
}

// Rewriting the same value is no change, so a key written every step at rest costs nothing;
// a key already there is found without making a string of it.
bool PreferenceStore::Set(std::string_view key, PrefType type, int intValue, float floatValue) {
    PrefEntry* found = FindEntry(key);
    if (!found) {
        // A new key is a change even when its value is 0, because HasKey and TypeOf now answer
        // differently.
        lastingDirty_ = lastingDirty_ || IsLasting(key);
        entries_.emplace(std::string(key), PrefEntry{std::string(key), type, intValue, floatValue});
        dirty_ = true;
        return true;
    }
    PrefEntry& current = *found;
    if (current.type != type) {
        Log::Error(fmt::format("Preference \"{}\" has type {}; refused to write a {} to it", key,
                               TypeName(current.type), TypeName(type)));
        return false;
    }
    // Comparing bits makes 0.0 and -0.0 differ, so a change of sign alone is still saved.
    bool same = current.intValue == intValue &&
                std::bit_cast<uint32_t>(current.floatValue) == std::bit_cast<uint32_t>(floatValue);
    if (!same) {
        lastingDirty_ = lastingDirty_ || IsLasting(key);
        current.intValue = intValue;
        current.floatValue = floatValue;
        dirty_ = true;
    }
    return true;
}

void PreferenceStore::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    // clear has just freed the entries these pointers refer to, and FindEntry would read through a
    // stale one while checking its key.
    recentFinds_ = {};
    dirty_ = true;
    // Makes the next Tick write the deletion, whether or not a lasting key was among those
    // removed.
    lastingDirty_ = true;
}

// The background clock starts at the first Tick, so a store written right after it opens
// waits kBackgroundWriteSeconds like any other.
void PreferenceStore::Tick(double realSeconds) {
    // Set before Flush can run, because Flush copies clock_ into lastWrite_.
    clock_ = realSeconds;
    if (!lastWrite_) lastWrite_ = realSeconds;
    if (!dirty_) return;
    // With lastWrite_ at 10.0, an ordinary change still waits at 14.9 and is written at 15.0; a
    // lasting one goes out in this same call.
    if (lastingDirty_ || realSeconds - *lastWrite_ >= kBackgroundWriteSeconds) Flush();
}

// On failure the wait starts over, lasting keys included, so a full disk costs one attempt
// every few seconds rather than one every frame.
bool PreferenceStore::Flush() {
    if (!dirty_) return true;
    // Before the first Tick there is no time to record, and lastWrite_ stays empty for Tick to
    // fill.
    if (clock_) lastWrite_ = clock_;
    // Cleared before the attempt, whereas dirty_ is cleared only after a successful write. After a
    // failure the changes are thus still pending, but as ordinary ones that wait their time.
    lastingDirty_ = false;
    // Retries a move that failed earlier; until it succeeds the changes stay in memory and file_
    // is left alone.
    if (!damagedReason_.empty() && !SetAsideDamaged()) return false;
    std::string error;
    if (!WriteFileDurably(file_, Serialize(entries_), &error)) {
        Log::Error(fmt::format("Could not save preferences: {}", error));
        writeProblem_ = error;
        return false;
    }
    writeProblem_.clear();
    dirty_ = false;
    ++fileWriteCount_;
    return true;
}

}  // namespace engine
