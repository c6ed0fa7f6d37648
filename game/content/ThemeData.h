// A theme the player can own: a component on the root of a template, read by the theme
// catalogue and never instantiated. The picture and the sky and ground meshes the loadout
// shows join the fields when the engine has sprites and meshes.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class ThemeData : public engine::Component {
  public:
    static void Reflect(engine::ClassBuilder<ThemeData>& c) {
        c.Field("themeName", &ThemeData::themeName)
            .Field("cost", &ThemeData::cost)
            .Field("premiumCost", &ThemeData::premiumCost);
    }

    std::string themeName;  // the catalogue key
    int cost = 0;           // in coins
    int premiumCost = 0;    // in premium currency
};

}  // namespace game
