// A theme the player can own: a component on the root of a template, read by the theme
// catalogue and never instantiated. The loadout shows its picture, and its sky and ground
// meshes behind the character; in a level it gives the sky, the sunlight and the fog.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/core/color.h"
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
            .Field("UIGroundMesh", &ThemeData::UIGroundMesh)
            .Field("skyColor", &ThemeData::skyColor)
            .Field("sunColor", &ThemeData::sunColor)
            .Field("sunIntensity", &ThemeData::sunIntensity)
            .Field("ambientColor", &ThemeData::ambientColor)
            .Field("fogColor", &ThemeData::fogColor)
            .Field("fogStart", &ThemeData::fogStart)
            .Field("fogEnd", &ThemeData::fogEnd);
    }

    std::string themeName;  // the catalogue key
    int cost = 0;           // in coins
    int premiumCost = 0;    // in premium currency
    engine::AssetRef<engine::ui::Sprite> themeIcon;
    engine::AssetRef<engine::Mesh> skyMesh;
    engine::AssetRef<engine::Mesh> UIGroundMesh;
    // A level in this theme: its camera's clear colour, its sun and the sun's fill light, and
    // the fog its camera sees (none while fogEnd is not beyond fogStart).
    engine::Color skyColor{0.56f, 0.83f, 1.0f, 1.0f};
    engine::Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float sunIntensity = 1.0f;
    engine::Color ambientColor{0.42f, 0.48f, 0.56f, 1.0f};
    engine::Color fogColor{0.56f, 0.83f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

}  // namespace game
