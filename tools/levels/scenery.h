// The look of a level: the style of its group and the objects that dress its course.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/levels/level_design.h"

namespace levels {

constexpr int kLevelsAGroup = 5;  // levels 1-5 share a style, 6-10 the next, ...

// Colours are "#rrggbb"; materials are asset keys (empty: tinted by the colour alone).
struct Style {
    const char* name;  // names the meshes "meshes/scenery/NAME_far", "..._prop_a", "..._prop_b"
    const char* ground;
    const char* cliff;  // the sides of the raised course
    const char* road;
    const char* edge;
    const char* marking;
    const char* far;
    const char* clouds;
    const char* propA;
    const char* propB;
    const char* propBMaterial;
    const char* hazard;  // the glowing floor of a gap
};

const Style& StyleFor(int level);
// The looks of a road or corner piece: its top, the cliff under it, edge lines and dashes.
nlohmann::ordered_json RoadLooks(const Part& part, const Style& style);
// The looks of a gap's floor: the glowing hazard, the pit under it and the striped lips.
nlohmann::ordered_json GapLooks(const Part& part, const Style& style);
// The "xN" sign of a bonus pad, standing on its post's top.
nlohmann::ordered_json PadSign(const Part& part, glm::vec3 postTop);
// The ground, far shapes, clouds and props around the course, under one object "Scenery".
nlohmann::ordered_json Dressing(const Level& level);

}  // namespace levels
