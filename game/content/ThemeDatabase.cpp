#include "game/content/ThemeDatabase.h"

namespace game {
namespace {
// A later theme of a name already there is a variant nobody asked for: skipped quietly.
const CatalogueSource<ThemeData> kThemes{"themeData", "ThemeData", &ThemeData::themeName, nullptr};
}  // namespace

std::optional<AssetCatalogue<ThemeData>> ThemeDatabase::themeDataList;
bool ThemeDatabase::m_Loaded = false;

const AssetCatalogue<ThemeData>* ThemeDatabase::dictionnary() {
    return themeDataList ? &*themeDataList : nullptr;
}

bool ThemeDatabase::loaded() {
    return m_Loaded;
}

engine::Routine ThemeDatabase::LoadDatabase() {
    return LoadCatalogue(kThemes, themeDataList, m_Loaded);
}

const ThemeData* ThemeDatabase::GetThemeData(std::string_view type) {
    return themeDataList ? themeDataList->Find(type) : nullptr;
}

void DropThemeDatabaseForTesting() {
    ThemeDatabase::themeDataList.reset();
    ThemeDatabase::m_Loaded = false;
}

}  // namespace game
