// The process-wide catalogue of characters: every template labelled "characters" that carries
// a Character, under its characterName. Absent until a load starts, then filled one asset a
// frame by the asset loader; never unloaded.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/routine.h"
#include "game/content/AssetCatalogue.h"
#include "game/content/Character.h"

namespace game {

class CharacterDatabase {
  public:
    static const AssetCatalogue<Character>* dictionary();  // null until a load has started
    static bool loaded();                                  // the whole label has arrived
    // Loads the catalogue; ends at once when a load has already started, running or done.
    static engine::Routine LoadDatabase();
    static const Character* GetCharacter(std::string_view type);  // null when not (yet) there

  private:
    friend void DropCharacterDatabaseForTesting();

    static std::optional<AssetCatalogue<Character>> m_CharactersDict;
    static bool m_Loaded;
};

// Forgets the catalogue, so that a test starts from a new process's state.
void DropCharacterDatabaseForTesting();

}  // namespace game
