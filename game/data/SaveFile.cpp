#include "game/data/SaveFile.h"

#include <array>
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
    std::remove_cvref_t<decltype(into.*Member)> value{};
    if (!ReadValue(r, value, field)) return false;
    into.*Member = std::move(value);
    return true;
}

// Character names of version 10 and older spell "Racoon", since corrected to "Raccoon".
std::string CorrectRaccoon(std::string name) {
    constexpr std::string_view kOld = "Racoon";
    constexpr std::string_view kNew = "Raccoon";
    for (size_t at = name.find(kOld); at != std::string::npos;
         at = name.find(kOld, at + kNew.size())) {
        name.replace(at, kOld.size(), kNew);
    }
    return name;
}

bool ReadCharacters(ByteReader& r, PlayerData& into, int32_t version, std::string_view field) {
    std::vector<std::string> names;
    if (!ReadValue(r, names, field)) return false;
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

#define GRIMBLE_SAVE_FIELD(member, since)                                                       \
    Field {                                                                                     \
#member, since, ReadField < &PlayerData::member>, TakeNewPlayers < &PlayerData::member> \
    }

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

SaveReadResult SaveFile::Decode(std::string_view bytes, PlayerData& into) {
    ByteReader reader(bytes);
    SaveReadResult result;
    if (!reader.ReadInt32(result.version, "version")) {
        result.version = 0;
        result.fault = reader.fault();
        TakeNewPlayersFrom(0, into);
        return result;
    }
    if (result.version < PlayerData::s_OldestRead) {
        result.tooOld = true;
        return result;
    }
    for (size_t i = 0; i < kLayout.size() && result.version >= kLayout[i].since; ++i) {
        if (!kLayout[i].read(reader, into, result.version, kLayout[i].name)) {
            result.fault = reader.fault();
            TakeNewPlayersFrom(i, into);
            break;
        }
    }
    return result;
}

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
