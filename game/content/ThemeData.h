// A theme the player can own: a component on the root of a template, read by the theme
// catalogue and never instantiated. The loadout shows its picture, and its sky and ground
// meshes behind the character.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh.h"
#include "engine/ui/sprite.h"

namespace game {

class ThemeData : public engine::Component {
  public:
    static void Reflect(engine::ClassBuilder<ThemeData>& c) {
        c.Field("themeName", &ThemeData::themeName)
            .Field("cost", &ThemeData::cost)
            .Field("premiumCost", &ThemeData::premiumCost)
            .Field("themeIcon", &ThemeData::themeIcon)
            .Field("skyMesh", &ThemeData::skyMesh)
            .Field("UIGroundMesh", &ThemeData::UIGroundMesh);
    }

    std::string themeName;  // the catalogue key
    int cost = 0;           // in coins
    int premiumCost = 0;    // in premium currency
    engine::AssetRef<engine::ui::Sprite> themeIcon;
    engine::AssetRef<engine::Mesh> skyMesh;
    engine::AssetRef<engine::Mesh> UIGroundMesh;
};

}  // namespace game
