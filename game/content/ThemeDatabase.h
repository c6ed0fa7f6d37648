// The process-wide catalogue of themes: every template labelled "themeData" that carries a
// ThemeData, under its themeName; of two themes with one name the first to arrive stays.
// Absent until a load starts, then filled one asset a frame; never unloaded.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/routine.h"
#include "game/content/AssetCatalogue.h"
#include "game/content/ThemeData.h"

namespace game {

class ThemeDatabase {
  public:
    static const AssetCatalogue<ThemeData>* dictionnary();  // null until a load has started
    static bool loaded();                                   // the whole label has arrived
    // Loads the catalogue; ends at once when a load has already started, running or done.
    static engine::Routine LoadDatabase();
    static const ThemeData* GetThemeData(std::string_view type);  // null when not (yet) there

  private:
    friend void DropThemeDatabaseForTesting();

    static std::optional<AssetCatalogue<ThemeData>> themeDataList;
    static bool m_Loaded;
};

// Forgets the catalogue, so that a test starts from a new process's state.
void DropThemeDatabaseForTesting();

}  // namespace game
