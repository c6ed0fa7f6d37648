/*
 * Keeps the character catalogue in two static members, which LoadDatabase passes on by reference
 * to be filled. Lookups during a load see what has arrived so far; only loaded() tells that the
 * catalogue is complete.
 */
#include "game/content/CharacterDatabase.h"

namespace game {
namespace {
// The running load keeps a reference to this source, so it must live as long as the process.
const CatalogueSource<Character> kCharacters{"characters", "Character", &Character::characterName,
                                             "characters"};
}  // namespace

std::optional<AssetCatalogue<Character>> CharacterDatabase::m_CharactersDict;
bool CharacterDatabase::m_Loaded = false;

const AssetCatalogue<Character>* CharacterDatabase::dictionary() {
    return m_CharactersDict ? &*m_CharactersDict : nullptr;
}

bool CharacterDatabase::loaded() {
    return m_Loaded;
}

engine::Routine CharacterDatabase::LoadDatabase() {
    return LoadCatalogue(kCharacters, m_CharactersDict, m_Loaded);
}

const Character* CharacterDatabase::GetCharacter(std::string_view type) {
    return m_CharactersDict ? m_CharactersDict->Find(type) : nullptr;
}

void DropCharacterDatabaseForTesting() {
    CharacterDatabase::m_CharactersDict.reset();
    CharacterDatabase::m_Loaded = false;
}

}  // namespace game
