/*
 * Turns the bytes of a save into a PlayerData record and back. Decode settles the version, then
 * walks one ordered table, where each entry pairs a reader with a reset to a new player's value; a
 * fault stops the walk and resets the rest. An older version number is first tried against the
 * bytes, as a damaged one would cut fields off. Encode writes the same order by hand, and
 * BringIntoRange is a separate step that Decode does not run.
 */
#include "game/data/SaveFile.h"

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "game/data/ByteWriter.h"

namespace game {
namespace {

// ---- Reading one field ---------------------------------------------------------------------

bool ReadValue(ByteReader& r, int32_t& out, std::string_view field) {
    return r.ReadInt32(out, field);
}
bool ReadValue(ByteReader& r, float& out, std::string_view field) {
    return r.ReadFloat(out, field);
}
bool ReadValue(ByteReader& r, bool& out, std::string_view field) {
    return r.ReadBool(out, field);
}
bool ReadValue(ByteReader& r, std::string& out, std::string_view field) {
    return r.ReadString(out, field);
}

// Appends entry by entry, so a fault midway leaves out partly filled; ReadField hands in a scratch
// value and drops it then. The index in the name, such as themes[2], lets a fault name the exact
// entry.
bool ReadValue(ByteReader& r, std::vector<std::string>& out, std::string_view field) {
    int32_t count = 0;
    if (!r.ReadCount(count, field)) return false;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!r.ReadString(name, fmt::format("{}[{}]", field, i))) return false;
        out.push_back(std::move(name));
    }
    return true;
}

bool ReadValue(ByteReader& r, std::vector<HighscoreEntry>& out, std::string_view field) {
    int32_t count = 0;
    if (!r.ReadCount(count, field)) return false;
    for (int32_t i = 0; i < count; ++i) {
        HighscoreEntry entry;
        if (!r.ReadString(entry.name, fmt::format("{}[{}].name", field, i)) ||
            !r.ReadInt32(entry.score, fmt::format("{}[{}].score", field, i))) {
            return false;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

bool ReadValue(ByteReader& r, std::map<ConsumableType, int32_t>& out, std::string_view field) {
    int32_t count = 0;
    if (!r.ReadCount(count, field)) return false;
    for (int32_t i = 0; i < count; ++i) {
        size_t start = r.offset();
        int32_t kind = 0;
        int32_t amount = 0;
        if (!r.ReadInt32(kind, fmt::format("{}[{}].kind", field, i)) ||
            !r.ReadInt32(amount, fmt::format("{}[{}].count", field, i))) {
            return false;
        }
        // emplace does not overwrite, so a second entry of the same kind fails the whole field.
        // Encode writes from a map and cannot produce one.
        if (!out.emplace(static_cast<ConsumableType>(kind), amount).second) {
            r.Fail(start, fmt::format("power-up kind {} is named twice in {}", kind, field));
            return false;
        }
    }
    return true;
}

// Reads into a fresh value and stores it only when whole.
template <auto Member>
bool ReadField(ByteReader& r, PlayerData& into, int32_t, std::string_view field) {
    // The type of into.*Member is a reference, which is stripped to get a local value. On failure
    // the record keeps its old value until DecodeFields resets it.
    std::remove_cvref_t<decltype(into.*Member)> value{};
    if (!ReadValue(r, value, field)) return false;
    into.*Member = std::move(value);
    return true;
}

// Character names of version 10 and older spell "Racoon", since corrected to "Raccoon".
std::string CorrectRaccoon(std::string name) {
    constexpr std::string_view kOld = "Racoon";
    constexpr std::string_view kNew = "Raccoon";
    // Resumes after the replacement: "Racoon Racoon" is corrected at 0, then searched from 7 and
    // corrected at 8.
    for (size_t at = name.find(kOld); at != std::string::npos;
         at = name.find(kOld, at + kNew.size())) {
        name.replace(at, kOld.size(), kNew);
    }
    return name;
}

bool ReadCharacters(ByteReader& r, PlayerData& into, int32_t version, std::string_view field) {
    std::vector<std::string> names;
    if (!ReadValue(r, names, field)) return false;
    // version is the one Decode settled on, so a version-12 file claiming 8 keeps its names as
    // they are.
    if (version <= 10) {
        for (std::string& name : names) name = CorrectRaccoon(std::move(name));
    }
    into.characters = std::move(names);
    return true;
}

template <auto Member>
void TakeNewPlayers(PlayerData& into, const PlayerData& fresh) {
    into.*Member = fresh.*Member;
}

// ---- The layout ----------------------------------------------------------------------------

struct Field {
    const char* name;
    int32_t since;  // the first version that holds it
    bool (*read)(ByteReader&, PlayerData&, int32_t version, std::string_view name);
    void (*reset)(PlayerData&, const PlayerData& fresh);
};

// Member and name come from one token, so the name in a fault matches the field. The characters
// entry is spelled out because it needs its own reader.
#define GRIMBLE_SAVE_FIELD(member, since)                                                       \
    Field {                                                                                     \
#member, since, ReadField < &PlayerData::member>, TakeNewPlayers < &PlayerData::member> \
    }

// In file order and with since never falling, as DecodeFields stops at the first field newer than
// the file: version 9 reads 14 fields, through masterSFXVolume. A new field belongs at the end,
// with a raised s_Version and a matching write at the end of Encode.
const std::array<Field, 17> kLayout = {
    GRIMBLE_SAVE_FIELD(coins, 1),
    GRIMBLE_SAVE_FIELD(consumables, 1),
    Field{"characters", 1, ReadCharacters, TakeNewPlayers<&PlayerData::characters>},
    GRIMBLE_SAVE_FIELD(usedCharacter, 1),
    GRIMBLE_SAVE_FIELD(characterAccessories, 1),
    GRIMBLE_SAVE_FIELD(themes, 1),
    GRIMBLE_SAVE_FIELD(usedTheme, 1),
    GRIMBLE_SAVE_FIELD(premium, 2),
    GRIMBLE_SAVE_FIELD(highscores, 3),
    GRIMBLE_SAVE_FIELD(previousName, 7),
    GRIMBLE_SAVE_FIELD(licenceAccepted, 8),
    GRIMBLE_SAVE_FIELD(masterVolume, 9),
    GRIMBLE_SAVE_FIELD(musicVolume, 9),
    GRIMBLE_SAVE_FIELD(masterSFXVolume, 9),
    GRIMBLE_SAVE_FIELD(ftueLevel, 10),
    GRIMBLE_SAVE_FIELD(rank, 10),
    GRIMBLE_SAVE_FIELD(tutorialDone, 12),
};

#undef GRIMBLE_SAVE_FIELD

void TakeNewPlayersFrom(size_t first, PlayerData& into) {
    static const PlayerData fresh = PlayerData::NewPlayer();
    for (size_t i = first; i < kLayout.size(); ++i) kLayout[i].reset(into, fresh);
}

}  // namespace

namespace {

// Reads the fields a file of version holds, after its version field; the first fault, if any.
std::optional<ReadFault> DecodeFields(ByteReader& reader, int32_t version, PlayerData& into) {
    for (size_t i = 0; i < kLayout.size() && version >= kLayout[i].since; ++i) {
        if (!kLayout[i].read(reader, into, version, kLayout[i].name)) {
            // Also covers fields newer than the file's version, so no value of an earlier record
            // survives past the damage. Fields before i stay as read.
            TakeNewPlayersFrom(i, into);
            return reader.fault();
        }
    }
    return std::nullopt;
}

// The fields after claimed hold what the game writes there, not the text of a stale tail.
bool LaterFieldsPlausible(const PlayerData& read, int32_t claimed, int32_t version,
                          std::string_view bytes) {
    // The unset marker lowest() lies far below -200, so it needs its own test. A NaN fails both
    // tests and counts as implausible.
    auto volume = [](float db) {
        return db == std::numeric_limits<float>::lowest() || (db >= -200.0f && db <= 200.0f);
    };
    // Only groups the claimed version lacks are judged: from 8 to 12 all three tests apply, from
    // 10 to 12 just the last byte.
    if (claimed < 9 && version >= 9 &&
        !(volume(read.masterVolume) && volume(read.musicVolume) && volume(read.masterSFXVolume))) {
        return false;
    }
    if (claimed < 10 && version >= 10 &&
        (read.ftueLevel < 0 || read.ftueLevel > 2 || read.rank < 0)) {
        return false;
    }
    // The caller has checked that the read ended at the last byte, so at version 12 that byte is
    // tutorialDone.
    return !(claimed < 12 && version >= 12 && static_cast<unsigned char>(bytes.back()) > 1);
}

// A flipped bit in the version field makes a version-12 file read as 8 (or 4, or 0), which
// would silently drop its later fields. A file whose bytes are exactly the fields of a later
// version, where its own version leaves bytes over, is taken as that version. Real older files
// end at their last field (or hold a stale tail that will not parse to the very end).
std::optional<int32_t> VersionTheBytesHold(std::string_view bytes, int32_t claimed) {
    // Newest first, so the version with the most fields wins. Each try gets a fresh reader and
    // scratch record, since a failed one leaves both changed.
    for (int32_t version = PlayerData::s_Version;
         version > claimed && version >= PlayerData::s_OldestRead; --version) {
        ByteReader reader(bytes);
        int32_t ignored = 0;
        PlayerData scratch;
        reader.ReadInt32(ignored, "version");
        if (!DecodeFields(reader, version, scratch) && reader.offset() == bytes.size() &&
            LaterFieldsPlausible(scratch, claimed, version, bytes)) {
            return version;
        }
    }
    return std::nullopt;
}

}  // namespace

SaveReadResult SaveFile::Decode(std::string_view bytes, PlayerData& into) {
    ByteReader reader(bytes);
    SaveReadResult result;
    if (!reader.ReadInt32(result.version, "version")) {
        result.version = 0;
        result.fault = reader.fault();
        TakeNewPlayersFrom(0, into);
        return result;
    }
    if (result.version < PlayerData::s_Version) {
        // The trial runs on a copy of the reader and a scratch record, so reader still stands just
        // after the version field for the real decode.
        PlayerData scratch;
        ByteReader own = reader;
        // Fitting means no fault and no byte left over. A version-12 file claiming 8 leaves its
        // volumes and later fields unread, so later versions are tried; 12 fits, and the result
        // holds version 12 with claimedVersion 8.
        bool ownFits = !DecodeFields(own, result.version, scratch) && own.offset() == bytes.size();
        std::optional<int32_t> held =
            ownFits ? std::nullopt : VersionTheBytesHold(bytes, result.version);
        if (held) {
            result.claimedVersion = result.version;
            result.version = *held;
        }
    }
    // Tested after the correction, so a file claiming 4 that holds version 12 is still read. When
    // it is too old, into stays untouched.
    if (result.version < PlayerData::s_OldestRead) {
        result.tooOld = true;
        return result;
    }
    result.fault = DecodeFields(reader, result.version, into);
    return result;
}

std::vector<std::string> SaveFile::BringIntoRange(PlayerData& record) {
    std::vector<std::string> changed;
    auto selection = [&changed](std::vector<std::string>& list, int32_t& used, const char* name,
                                const char* listName, const char* first) {
        if (list.empty()) {
            list.push_back(first);
            changed.push_back(fmt::format("no {} owned (given \"{}\")", listName, first));
        }
        // Runs after an empty list is filled, so 0 is a valid index. An empty list with used at 3
        // yields two entries, one for the given name and one for the index.
        if (used < 0 || static_cast<size_t>(used) >= list.size()) {
            changed.push_back(fmt::format("{} {} is not an index into the {} {} (now 0)", name,
                                          used, list.size(), listName));
            used = 0;
        }
    };
    selection(record.characters, record.usedCharacter, "usedCharacter", "characters", "Boy");
    selection(record.themes, record.usedTheme, "usedTheme", "themes", "Day");
    std::erase_if(record.consumables, [&changed](const auto& entry) {
        auto [kind, count] = entry;
        int32_t k = static_cast<int32_t>(kind);
        bool known = k > static_cast<int32_t>(ConsumableType::NONE) &&
                     k < static_cast<int32_t>(ConsumableType::MAX_COUNT);
        // Keeping an entry takes both a kind strictly between NONE and MAX_COUNT and a count of at
        // least 1.
        if (known && count >= 1) return false;
        changed.push_back(known
                              ? fmt::format("power-up kind {} has {} in stock (dropped)", k, count)
                              : fmt::format("power-up kind {} does not exist (dropped)", k));
        return true;
    });
    for (auto [volume, name] : {std::pair{&record.masterVolume, "masterVolume"},
                                std::pair{&record.musicVolume, "musicVolume"},
                                std::pair{&record.masterSFXVolume, "masterSFXVolume"}}) {
        // lowest() is finite, so a volume not yet set passes unchanged; infinities and NaN are
        // replaced by it.
        if (std::isfinite(*volume)) continue;
        changed.push_back(fmt::format("{} is not a number of decibels (now not set)", name));
        *volume = std::numeric_limits<float>::lowest();
    }
    return changed;
}

// Must write in kLayout's order: the file carries no field names, so a swapped pair would be read
// into the wrong members. The version written is the current one, whatever version the record was
// read from.
std::string SaveFile::Encode(const PlayerData& from) {
    ByteWriter w;
    w.WriteInt32(PlayerData::s_Version);
    w.WriteInt32(from.coins);
    w.WriteInt32(static_cast<int32_t>(from.consumables.size()));
    for (const auto& [kind, count] : from.consumables) {
        w.WriteInt32(static_cast<int32_t>(kind));
        w.WriteInt32(count);
    }
    auto writeNames = [&w](const std::vector<std::string>& names) {
        w.WriteInt32(static_cast<int32_t>(names.size()));
        for (const std::string& name : names) w.WriteString(name);
    };
    writeNames(from.characters);
    w.WriteInt32(from.usedCharacter);
    writeNames(from.characterAccessories);
    writeNames(from.themes);
    w.WriteInt32(from.usedTheme);
    w.WriteInt32(from.premium);
    w.WriteInt32(static_cast<int32_t>(from.highscores.size()));
    for (const HighscoreEntry& entry : from.highscores) {
        w.WriteString(entry.name);
        w.WriteInt32(entry.score);
    }
    w.WriteString(from.previousName);
    w.WriteBool(from.licenceAccepted);
    w.WriteFloat(from.masterVolume);
    w.WriteFloat(from.musicVolume);
    w.WriteFloat(from.masterSFXVolume);
    w.WriteInt32(from.ftueLevel);
    w.WriteInt32(from.rank);
    w.WriteBool(from.tutorialDone);
    return w.bytes();
}

}  // namespace game
