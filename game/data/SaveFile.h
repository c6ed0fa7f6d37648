// The layout of save.bin: what each version holds, in which order, and how a damaged file is
// read as far as it can be trusted. Knows nothing of folders or the engine, so the tools
// can use it as the game does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ByteReader.h"
#include "game/data/PlayerData.h"

namespace game {

struct SaveReadResult {
    int32_t version = 0;             // the version read as; 0 when it could not be read
    bool tooOld = false;             // below PlayerData::s_OldestRead: no field was read
    std::optional<ReadFault> fault;  // set when the file is damaged
    // Set when the version field is damaged: what it read, while the file holds exactly the
    // fields of `version`, which is what was read.
    std::optional<int32_t> claimedVersion;
};

class SaveFile {
  public:
    // Replaces the persisted fields of into with those the file's version holds; the fields it
    // lacks keep their values. In a damaged file the fields read whole before the damage are
    // kept, and the damaged one and every later one take a new player's values.
    static SaveReadResult Decode(std::string_view bytes, PlayerData& into);

    static std::string Encode(const PlayerData& from);  // the whole record at PlayerData::s_Version

    // Brings the values the game cannot use into range (a selection past its list, an empty
    // list of characters or themes, a power-up of no kind or none in stock, a volume that is
    // no number) and says what it changed, one entry a value; empty when all were usable.
    static std::vector<std::string> BringIntoRange(PlayerData& record);
};

}  // namespace game
