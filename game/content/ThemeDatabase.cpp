#include "game/content/ThemeDatabase.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {
namespace {

// A later theme of a name already there is a variant nobody asked for: skipped quietly.
void AddTheme(const engine::LoadedAsset& loaded, AssetCatalogue<ThemeData>& catalogue) {
    const engine::Template* tmpl = loaded.As<engine::Template>();
    engine::GameObject* prototype = tmpl ? tmpl->prototype() : nullptr;
    const ThemeData* theme = prototype ? prototype->GetComponent<ThemeData>() : nullptr;
    if (!theme) {
        engine::Log::Warning(fmt::format(
            "The asset {} has no ThemeData; it is not in the catalogue", loaded.entry->key));
        return;
    }
    catalogue.Add(theme->themeName, std::static_pointer_cast<const engine::Template>(loaded.asset),
                  *theme);
}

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
    if (themeDataList) co_return;
    themeDataList.emplace();
    engine::AsyncOp load =
        engine::GetLoader().LoadAssetsAsync("themeData", [](const engine::LoadedAsset& loaded) {
            if (themeDataList) AddTheme(loaded, *themeDataList);
        });
    co_await load;
    m_Loaded = true;
}

const ThemeData* ThemeDatabase::GetThemeData(std::string_view type) {
    return themeDataList ? themeDataList->Find(type) : nullptr;
}

void DropThemeDatabaseForTesting() {
    ThemeDatabase::themeDataList.reset();
    ThemeDatabase::m_Loaded = false;
}

}  // namespace game
