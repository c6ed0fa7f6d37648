/*
 * Binds the shared bought-once list to the theme catalogue and the record's owned themes.
 */
#include "game/ui/ShopThemeList.h"

#include "game/content/ThemeDatabase.h"

namespace game {

GRIMBLE_COMPONENT(ShopThemeList)

namespace {
// Values follow the field order of ShopShelf. The list keeps a reference to this shelf, so it must
// outlive every theme list.
const ShopShelf<ThemeData> kThemeShelf{&ThemeDatabase::dictionnary,
                                       &ThemeDatabase::GetThemeData,
                                       &ThemeData::themeName,
                                       &ThemeData::themeIcon,
                                       &PlayerData::themes,
                                       &PlayerData::AddTheme,
                                       "Unable to load theme shop list "};
}  // namespace

ShopThemeList::ShopThemeList() : ShopOwnedOnceList(kThemeShelf) {}

}  // namespace game
