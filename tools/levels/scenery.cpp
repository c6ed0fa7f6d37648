// How a level looks: each group of five levels has its own style (ground, road, the danger
// under a gap, props, far shapes and clouds); the meshes come from grimble_scenery. Nothing
// here has a collider, so the dressing never changes how a level plays.
#include <cmath>

#include <glm/common.hpp>

#include "tools/levels/level_design.h"
#include "tools/levels/scene_json.h"
#include "tools/levels/scenery.h"

namespace levels {

namespace {

using Json = nlohmann::ordered_json;

constexpr float kGroundY = -7.5f;  // below the hazard floors (-4) and the bonus pads (-6)
// Props stand 11 from the middle of the lane in patches 10 wide, so they take up 6 to 16 and stay
// clear of a road 6 wide; the spacing of 13 leaves 3 between patches.
constexpr float kPropOffset = 11.0f;
constexpr float kPropSpacing = 13.0f;

// StyleFor picks by position, so the order of the rows is the order in which the groups look. The
// first text is also part of the mesh names Dressing builds, such as meshes/scenery/ice_far, so it
// must change together with those meshes.
const Style kStyles[] = {
    {"meadow", "#7ec850", "#8d6e4c", "#5d6673", "#f4f4f4", "#ffd84a", "#5da84e", "#ffffff",
     "#3e9e48", "#8a5a36", "", "materials/hazard_water"},
    {"canyon", "#e0a060", "#b86a3c", "#7b5e4e", "#ffe0b0", "#ffffff", "#c9784a", "#fff0dc",
     "#a9552f", "#5f9a3c", "", "materials/hazard_lava"},
    {"ice", "#eef7fc", "#9fc7e0", "#6f87a3", "#ffffff", "#7fe3ff", "#cfe6f5", "#f4fbff", "#a8e4ff",
     "#2f6d5e", "", "materials/hazard_ice"},
    {"city", "#3a3d5c", "#2b2e48", "#2c303d", "#ffc94d", "#fff3b0", "#2e3152", "#e9a0b8", "#4b5080",
     "#ffffff", "materials/glow_windows", "materials/hazard_violet"},
    {"volcano", "#3b2b2a", "#2a1f1f", "#4a4343", "#ff8a3d", "#ffcf66", "#2e2222", "#8c7f7f",
     "#4a3a38", "#ffffff", "materials/glow_embers", "materials/hazard_lava"},
    {"beach", "#f2dc9b", "#d9b46e", "#d8bd86", "#ffffff", "#49c2e0", "#e8cc85", "#ffffff",
     "#3fae5a", "#9c6b3e", "", "materials/hazard_water"},
};

// An object drawing one mesh: a primitive's name or a mesh asset's key, tinted or of a material.
Json Shape(const std::string& name, const std::string& mesh, glm::vec3 position, glm::vec3 scale,
           const std::string& colour, const std::string& material = "", float yaw = 0.0f) {
    Json filter = {{"type", "MeshFilter"}};
    if (mesh.find('/') == std::string::npos)
        filter["fields"] = {{"shape", mesh}};
    else
        filter["fields"] = {{"mesh", {{"asset", mesh}}}};
    Json renderer = {{"type", "MeshRenderer"}};
    renderer["fields"] = Json::object();
    if (!material.empty()) renderer["fields"]["material"] = {{"asset", material}};
    if (!colour.empty()) renderer["fields"]["color"] = colour;
    Json o;
    o["name"] = name;
    o["position"] = Vec(position);
    if (yaw != 0.0f) o["rotation"] = Vec({0.0f, yaw, 0.0f});
    if (scale != glm::vec3(1.0f)) o["scale"] = Vec(scale);
    o["components"] = Json::array({std::move(filter), std::move(renderer)});
    return o;
}

// A box's size along and across the course.
glm::vec3 Sized(int heading, float across, float height, float along) {
    return heading == 0 ? glm::vec3(across, height, along) : glm::vec3(along, height, across);
}

float Yaw(int heading) {
    return heading == 0 ? 0.0f : -90.0f;
}

// Seen from above only; height is ignored. Comparing doubled distances with summed sizes avoids
// halving: a patch 10 wide at 11 from a road 6 wide gives 22 against 16, so it is clear. Boxes
// that just touch do not overlap.
bool Overlaps(const Box& a, const Box& b) {
    return std::abs(a.centre.x - b.centre.x) * 2.0f < a.size.x + b.size.x &&
           std::abs(a.centre.z - b.centre.z) * 2.0f < a.size.z + b.size.z;
}

}  // namespace

const Style& StyleFor(int level) {
    constexpr int kCount = static_cast<int>(sizeof kStyles / sizeof kStyles[0]);
    // Levels 1 to 5 give group 0 and level 6 gives group 1; after the last style the rows start
    // again, so level 31 looks like level 1. Numbers below 1 fall back on the first style.
    int group = level < 1 ? 0 : (level - 1) / kLevelsAGroup;
    return kStyles[group % kCount];
}

Json RoadLooks(const Part& part, const Style& style) {
    const glm::vec3 s = part.box.size;
    float length = part.kind == Kind::Corner ? 0.0f : part.length;
    // The cliff reaches from the road's underside, taken to be at y = -1, down to the ground at
    // -7.5, which makes it 6.5 high. It is drawn 0.02 narrower than the road so that their sides
    // do not share a plane.
    float cliff = -1.0f - kGroundY;
    Json looks = Json::array();
    looks.push_back(Shape("Look", "Box", glm::vec3(0.0f), s, style.road));
    looks.push_back(Shape("Cliff", "Box", {0.0f, -0.5f - cliff * 0.5f, 0.0f},
                          {s.x - 0.02f, cliff, s.z - 0.02f}, style.cliff));
    if (length <= 0.0f) return looks;  // a corner is plain
    glm::vec3 across = part.heading == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    for (float side : {-2.8f, 2.8f})
        looks.push_back(Shape("Edge", "Box", across * side + glm::vec3(0, 0.53f, 0),
                              Sized(part.heading, 0.3f, 0.08f, length), style.edge));
    glm::vec3 start = -Forward(part.heading) * (length * 0.5f);
    // Only whole runs of 12 are laid: a road of 30 gets two, at 0 and 12, and its last 6 stay
    // bare. The 0.01 lets a length that is a hair under a multiple of 12 still get its last run.
    for (float at = 0.0f; at + 12.0f <= length + 0.01f; at += 12.0f)
        looks.push_back(Shape("Dashes", "meshes/scenery/dashes",
                              start + Forward(part.heading) * at + glm::vec3(0, 0.51f, 0),
                              glm::vec3(1.0f), style.marking, "", Yaw(part.heading)));
    return looks;
}

Json GapLooks(const Part& part, const Style& style) {
    const glm::vec3 s = part.box.size;
    Json looks = Json::array();
    looks.push_back(Shape("Look", "Box", glm::vec3(0.0f), s, "", style.hazard));
    // The pit fills the space from the floor's underside to the ground: 3 high for a floor centred
    // at -4.
    float below = (part.box.centre.y - 0.5f) - kGroundY;
    looks.push_back(
        Shape("Pit", "Box", {0.0f, -0.5f - below * 0.5f, 0.0f}, {s.x, below, s.z}, style.cliff));
    // The lips: a yellow strip with black stripes on the road at each end of the gap.
    float rise = -part.box.centre.y + 0.03f;
    for (float end : {-1.0f, 1.0f}) {
        // Each lip is 1 long and centred half a unit past the gap's end, so it lies wholly on the
        // road side. Positions are relative to the gap's object, and rise takes out its depth to
        // bring the lip to 0.03 above y = 0.
        glm::vec3 at = Forward(part.heading) * (end * (part.length * 0.5f + 0.5f));
        at.y = rise;
        looks.push_back(Shape("Lip", "Box", at, Sized(part.heading, 6.0f, 0.04f, 1.0f), "#ffcf33"));
        looks.push_back(Shape("LipStripes", "meshes/scenery/lip_stripes",
                              at + glm::vec3(0, 0.03f, 0), glm::vec3(1.0f), "#1d1d1d", "",
                              Yaw(part.heading)));
    }
    return looks;
}

Json PadSign(const Part& part, glm::vec3 postTop) {
    return Shape("Sign", "meshes/scenery/sign_x" + std::to_string(part.amount),
                 postTop + glm::vec3(0, 0.15f, 0), glm::vec3(1.2f), "", "materials/sign",
                 Yaw(part.heading));
}

Json Dressing(const Level& level) {
    const Style& style = StyleFor(level.number);
    // The bounds start inside out so that the first piece sets both. With no pieces they stay so,
    // and their sum still puts the middle at zero.
    glm::vec3 lo(1e9f), hi(-1e9f);
    std::vector<Box> course;
    for (const Part& part : level.parts) {
        if (part.kind != Kind::Road && part.kind != Kind::Corner && part.kind != Kind::Gap &&
            part.kind != Kind::Chasm)
            continue;
        course.push_back(part.box);
        lo = glm::min(lo, part.box.centre - part.box.size * 0.5f);
        hi = glm::max(hi, part.box.centre + part.box.size * 0.5f);
    }
    glm::vec3 middle = (lo + hi) * 0.5f;
    middle.y = kGroundY;
    Json children = Json::array();
    children.push_back(Shape("Ground", "Plane", middle, {40.0f, 1.0f, 40.0f}, style.ground));
    children.push_back(Shape("Far", "meshes/scenery/" + std::string(style.name) + "_far", middle,
                             glm::vec3(1.0f), style.far));
    children.push_back(Shape("Clouds", "meshes/scenery/clouds", middle, glm::vec3(1.0f),
                             style.clouds, "materials/cloud"));
    // Props in patches along both sides of every piece, where no road or gap lies.
    std::string props = "meshes/scenery/" + std::string(style.name) + "_prop_";
    int count = 0;
    for (const Part& part : level.parts) {
        if (part.kind != Kind::Road && part.kind != Kind::Gap) continue;
        glm::vec3 forward = Forward(part.heading);
        glm::vec3 across = part.heading == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        // For a piece 6 wide, x plus z less 6 is its length whichever way it runs, so start is the
        // middle of its near end: 6 + 30 - 6 = 30, and start lies 15 back from the centre.
        glm::vec3 start =
            part.box.centre - forward * (part.box.size.x + part.box.size.z - 6.0f) * 0.5f;
        for (float at = kPropSpacing * 0.5f; at < part.length; at += kPropSpacing) {
            for (float side : {-1.0f, 1.0f}) {
                glm::vec3 spot = start + forward * at + across * (side * kPropOffset);
                spot.y = kGroundY;
                Box patch{spot, {10.0f, 1.0f, 10.0f}};
                bool clear = true;
                // Tested against the whole course and not just this piece, as another leg beyond a
                // corner may lie where the props would go.
                for (const Box& b : course) clear = clear && !Overlaps(patch, b);
                if (!clear) continue;
                // The count moves on only for a patch that is placed, turning successive ones by
                // 0, 90, 180 and 270 degrees. Both props share the spot and the turn.
                float yaw = static_cast<float>((count++ % 4) * 90);
                children.push_back(
                    Shape("PropA", props + "a", spot, glm::vec3(1.0f), style.propA, "", yaw));
                children.push_back(Shape("PropB", props + "b", spot, glm::vec3(1.0f),
                                         *style.propBMaterial ? "" : style.propB,
                                         style.propBMaterial, yaw));
            }
        }
    }
    Json holder;
    holder["name"] = "Scenery";
    holder["children"] = std::move(children);
    return holder;
}

}  // namespace levels
