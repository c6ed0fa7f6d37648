/*
 * Fits the buy-once shop list to characters by handing its base one constant shelf, which points
 * to the catalogue, a character's name and icon, and the player's owned characters.
 */
#include "game/ui/ShopCharacterList.h"

#include "game/content/CharacterDatabase.h"

namespace game {

GRIMBLE_COMPONENT(ShopCharacterList)

namespace {
// The entries are positional, so their order must follow ShopShelf's.
const ShopShelf<Character> kCharacterShelf{&CharacterDatabase::dictionary,
                                           &CharacterDatabase::GetCharacter,
                                           &Character::characterName,
                                           &Character::icon,
                                           &PlayerData::characters,
                                           &PlayerData::AddCharacter,
                                           "Unable to load character shop list "};
}  // namespace

ShopCharacterList::ShopCharacterList() : ShopOwnedOnceList(kCharacterShelf) {}

}  // namespace game
