// Writes a laid-out level as a scene: the kit with the level's numbers, then one course object
// whose children are the road, the hazard floors, the triggers and the pick-ups.
#include <cmath>
#include <cstdio>

#include "tools/levels/level_design.h"
#include "tools/levels/scene_json.h"
#include "tools/levels/scenery.h"

namespace levels {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kCoinsLayer = 8;     // the runner's collider picks up what is on this layer ...
constexpr int kPowerUpLayer = 10;  // ... and uses what is on this one

Json Look(const char* shape, glm::vec3 scale, const std::string& colour,
          glm::vec3 position = glm::vec3(0.0f)) {
    Json look;
    look["name"] = "Look";
    look["scale"] = Vec(scale);
    look["components"] = Json::array({Component("MeshFilter", {{"shape", shape}}),
                                      Component("MeshRenderer", {{"color", colour}})});
    if (position != glm::vec3(0.0f)) look["position"] = Vec(position);
    return look;
}

// A sound the object plays itself when its moment comes (a fall, a knock, a bonus).
Json Sound(const char* clip) {
    return Component("AudioSource", {{"clip", {{"asset", clip}}}, {"output", "SFX"}});
}

// Finish pads warm from green at 1 to gold at 10, so the far ones read as the prize.
std::string PadColour(int multiplier) {
    // t runs from 0 at the first pad to 1 at the last, and each channel is mixed on its own. With
    // ten pads, multiplier 4 gives t = 1/3 and the mix comes to #92c757.
    float t = static_cast<float>(multiplier - 1) / static_cast<float>(kBonusPads - 1);
    auto mix = [t](int a, int b) {
        return static_cast<int>(std::lround(static_cast<float>(a) + (b - a) * t));
    };
    // Seven characters and the closing zero fill this exactly. Multipliers from 1 to kBonusPads
    // keep each channel between its two end values, so two hex digits are enough.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", mix(0x5c, 0xff), mix(0xc9, 0xc4),
                  mix(0x6b, 0x2e));
    return text;
}

// A flat stripe on the road under a trigger volume of the given size.
Json Stripe(glm::vec3 size, const char* colour) {
    // The volume is centred on its object, so half its height down is its bottom face. For a
    // volume 2 high the stripe sits at y = -0.98 and reaches from -1.005 to -0.955, just proud of
    // that face.
    return Look("Box", {size.x, 0.05f, size.z}, colour, {0.0f, -size.y * 0.5f + 0.02f, 0.0f});
}

// A trigger box with a post at each end of its width and a banner across them. The lane runs along
// z for heading 0 and along x otherwise, so the width is read from x or z to match.
Json FinishGate(const Part& part) {
    glm::vec3 s = part.box.size;
    bool straight = part.heading == 0;
    float half = (straight ? s.x : s.z) * 0.5f;
    glm::vec3 side = straight ? glm::vec3(half, 0.5f, 0.0f) : glm::vec3(0.0f, 0.5f, half);
    glm::vec3 post{0.3f, 3.0f, 0.3f};
    // Half the extra 0.3 falls on each side, which takes the banner to the outer faces of the
    // posts, as these are 0.3 thick and centred on the edges of the box.
    glm::vec3 banner =
        straight ? glm::vec3(s.x + 0.3f, 0.4f, 0.3f) : glm::vec3(0.3f, 0.4f, s.z + 0.3f);
    Json children = Json::array(
        {Stripe(s, "#ffffff"), Look("Box", post, "#2dc653", side * glm::vec3(-1, 1, -1)),
         Look("Box", post, "#2dc653", side), Look("Box", banner, "#2dc653", {0.0f, 2.0f, 0.0f})});
    return Object("Finish", part.box.centre,
                  Json::array({Collider(s, true), Component("Finish", {{"xScore", part.amount}})}),
                  std::move(children));
}

Json Pad(const Part& part) {
    glm::vec3 zone = part.box.size;
    zone.y = 2.0f;
    Json trigger =
        Object("Zone", {0.0f, 1.5f, 0.0f},
               Json::array({Collider(zone, true), Component("Finish", {{"xScore", part.amount}}),
                            Sound("sound_bonus")}),
               Json::array());
    // A post on the far side, taller for each step of the multiplier, so the pads read as a
    // scale from the lip outwards; it stands beside the lane and has no collider.
    float height = 0.5f * static_cast<float>(part.amount);
    glm::vec3 far = part.heading == 0 ? glm::vec3(-2.7f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, -2.7f);
    // The post starts at the 0.5 level: an amount of 4 makes it 2 high with its centre at 1.5 and
    // its top at 2.5, where postTop places the sign.
    Json post =
        Look("Box", {0.3f, height, 0.3f}, "#ffffff", far + glm::vec3(0, 0.5f + height * 0.5f, 0));
    post["name"] = "Post";
    glm::vec3 postTop = far + glm::vec3(0, 0.5f + height, 0);
    return Object("Pad" + std::to_string(part.amount), part.box.centre,
                  Json::array({Collider(part.box.size, false)}),
                  Json::array({Look("Box", part.box.size, PadColour(part.amount)), post,
                               PadSign(part, postTop), trigger}));
}

Json Pickup(const Part& part, bool premium) {
    Json o = Object(
        premium ? "Premium" : "Coin", part.box.centre,
        Json::array({Collider(part.box.size, true), Component("Coin", {{"isPremium", premium}})}),
        Json::array({premium ? Look("Sphere", glm::vec3(0.55f), "#b06cff")
                             : Look("Cylinder", {0.5f, 0.08f, 0.5f}, "#ffd23f")}));
    o["layer"] = kCoinsLayer;
    // The coin is a thin cylinder lying flat; the quarter turn about x stands it on edge and the
    // second angle turns its face along the lane. children[0] is the look made just above. The
    // premium sphere needs no turn, as it looks the same from every side.
    if (!premium)
        o["children"][0]["rotation"] = Vec({90.0f, part.heading == 0 ? 0.0f : 90.0f, 0.0f});
    return o;
}

// A crate across the lane: the part the vehicle meets is the destructible one, so an invincible
// runner smashes the whole crate and anyone else is thrown back and counts a hit.
Json Crate(const Part& part) {
    // The outer object only holds the place; collider, behaviour and looks all hang on the Smash
    // child, so they go together. The band is 1.02 times the crate's width and depth, since faces
    // in the same plane would flicker.
    glm::vec3 s = part.box.size;
    Json smash = Object(
        "Smash", glm::vec3(0.0f),
        Json::array({Collider(s, false), Component("DeadPlatform", {{"thrust", 2}, {"thrust1", 2}}),
                     Sound("sound_hit")}),
        Json::array({Look("Box", s, "#b5652b"),
                     Look("Box", s * glm::vec3(1.02f, 0.2f, 1.02f), "#f2c94c")}));
    smash["tag"] = "Destructible";
    return Object("Crate", part.box.centre, Json::array(), Json::array({std::move(smash)}));
}

// The invincibility power-up, picked up by the runner as it rides through.
Json Shield(const Part& part) {
    Json fields = {{"duration", kInvincibleSeconds},
                   {"icon", {{"asset", "icons/shield"}}},
                   {"activatedSound", {{"asset", "sound_powerup_loop"}}},
                   {"ActivatedParticleReference", "fx/PowerupAura"}};
    Json o = Object(
        "Invincible", part.box.centre,
        Json::array({Collider(part.box.size, true), Component("Invincibility", std::move(fields))}),
        Json::array({Look("Sphere", glm::vec3(0.6f), "#4fc3f7"),
                     Look("Box", {0.7f, 0.12f, 0.12f}, "#ffffff")}));
    o["layer"] = kPowerUpLayer;
    return o;
}

// A solid box with a kinematic body that gravity does not move. The upper look is 0.6 of the
// crate's height and centred 0.8 up, so its underside is at 0.5, exactly on top of the lower box;
// it has no collider of its own.
Json Refill(const Part& part) {
    Json fields = {{"addNumber", part.amount}, {"maxPlatfroms", part.cap}};
    glm::vec3 crate = part.box.size;
    return Object(
        "Refill", part.box.centre,
        Json::array({Collider(part.box.size, false),
                     Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                     Component("AddPlatforms", std::move(fields))}),
        Json::array(
            {Look("Box", crate, "#c8893a"), Look("Box", crate * glm::vec3(0.7f, 0.6f, 0.7f),
                                                 "#e0a85a", {0.0f, crate.y * 0.8f, 0.0f})}));
}

Json Course(const Part& part, const Style& style) {
    const glm::vec3& s = part.box.size;
    switch (part.kind) {
        case Kind::Road:
        case Kind::Corner:
            return Object(part.kind == Kind::Road ? "Road" : "Corner", part.box.centre,
                          Json::array({Collider(s, false)}), RoadLooks(part, style));
        case Kind::Gap:
            return Object("GapFloor", part.box.centre,
                          Json::array({Collider(s, false),
                                       Component("DeadPlatform", {{"thrust", 2}, {"thrust1", 0}}),
                                       Sound("sound_fall")}),
                          GapLooks(part, style));
        case Kind::Hazard:
            return Object("Hazard", part.box.centre,
                          Json::array({Collider(s, false),
                                       Component("DeadPlatform", {{"thrust", 2}, {"thrust1", 2}}),
                                       Sound("sound_hit")}),
                          Json::array({Look("Box", s, "#d94b3d")}));
        case Kind::Coin:
            return Pickup(part, false);
        case Kind::Premium:
            return Pickup(part, true);
        case Kind::Refill:
            return Refill(part);
        case Kind::Destructible:
            return Crate(part);
        case Kind::Invincibility:
            return Shield(part);
        case Kind::SpeedPad:
            return Object("SpeedPad", part.box.centre,
                          Json::array({Collider(s, true),
                                       Component("AddSpeed", {{"spawnerTime", part.interval},
                                                              {"playerSpeed", part.speed}})}),
                          Json::array({Stripe(s * glm::vec3(1, 1, 3), "#35d0ff")}));
        case Kind::NoBuild:
            return Object("NoBuild", part.box.centre,
                          Json::array({Collider(s, true), Component("FinishDontSpawn")}),
                          Json::array({Stripe(s, "#f2c94c")}));
        case Kind::Resume:
            return Object("ResumeBuild", part.box.centre,
                          Json::array({Collider(s, true), Component("ResumeSpawn")}),
                          Json::array({Stripe(s, "#2dc653")}));
        case Kind::Turn:
            return Object("Turn", part.box.centre,
                          Json::array({Collider(s, true),
                                       Component("ChangeDirection", {{"SetDirection", 1}})}),
                          Json::array());
        case Kind::Finish:
            return FinishGate(part);
        case Kind::Pad:
            return Pad(part);
        case Kind::Chasm:
            // A chasm puts nothing in the course, yet its box still counts in Dressing, which
            // keeps props out of it.
            break;
    }
    // Scene skips a null. A kind without a case of its own also ends up here and would be missing
    // from the level without any error.
    return nullptr;
}

// The first-time hint: lines on dark panels under the in-play display, hidden until the level
// flow shows them; the texts take no touches, so holding over them still builds.
Json FirstTimeHint(const Level& level) {
    Json panels = Json::array();
    for (size_t i = 0; i < level.hint.size(); ++i) {
        // Each line hangs from the top edge: the first at -560, the second at -690, the third at
        // -820, which leaves 20 units between panels 110 high. The cast to int matters, as an
        // unsigned i would make the negative offset wrap round to a huge number.
        Json rect = Component("RectTransform", {{"anchorMin", {0, 1}},
                                                {"anchorMax", {1, 1}},
                                                {"pivot", {0.5, 1}},
                                                {"anchoredPosition", {0, -560 - 130 * int(i)}},
                                                {"sizeDelta", {-160, 110}}});
        Json text;
        text["name"] = "Text";
        text["components"] = Json::array({Component("RectTransform", {{"anchorMin", {0, 0}},
                                                                      {"anchorMax", {1, 1}},
                                                                      {"pivot", {0.5, 0.5}},
                                                                      {"anchoredPosition", {0, 0}},
                                                                      {"sizeDelta", {-40, 0}}}),
                                          Component("Text", {{"text", level.hint[i]},
                                                             {"fontSize", 54},
                                                             {"color", "#ffffff"},
                                                             {"alignment", "Center"},
                                                             {"verticalAlignment", "Middle"},
                                                             {"wrap", true}})});
        Json panel;
        panel["name"] = "Line" + std::to_string(i + 1);
        panel["active"] = false;
        panel["components"] =
            Json::array({rect, Component("Image", {{"color", "#1d2b3acc"},
                                                   {"sprite", {{"asset", "icons/rounded"}}},
                                                   {"type", "Sliced"},
                                                   {"raycastTarget", false}})});
        panel["children"] = Json::array({std::move(text)});
        panels.push_back(std::move(panel));
    }
    Json hint;
    hint["name"] = "FirstTimeHint";
    hint["tag"] = "FTUE";
    // A match of 0 scales by the screen's width alone, so the 1080 units span it and a panel, 160
    // less, is 920 wide whatever the aspect ratio; only the visible height varies.
    hint["components"] = Json::array({Component("Canvas", {{"scaleMode", "ScaleWithScreenSize"},
                                                           {"referenceResolution", {1080, 1920}},
                                                           {"matchWidthOrHeight", 0},
                                                           {"sortingOrder", 1}})});
    hint["children"] = std::move(panels);
    return hint;
}

// Changes the objects in place. Only top-level ones are searched, and without one tagged Player1
// the level silently keeps the numbers of the kit.
void FillVehicle(Json& objects, const Level& level) {
    for (Json& object : objects) {
        if (object.value("tag", "") != "Player1") continue;
        for (Json& c : object["components"]) {
            if (c["type"] == "PlatformSpawner") {
                c["fields"]["platformsNumber"] = level.stock;
                c["fields"]["maximumBlocks"] = level.maximumBlocks;
            }
            if (c["type"] == "PlayerController") c["fields"]["maxLives"] = level.lives;
        }
    }
}

// The gun's tracer and impact pools must be made before the builder's forward pool, which
// has to stay the last one made; so the gun comes first of all.
void AddShooting(Json& objects, const Level& level) {
    if (level.sections.empty()) return;
    Json gun;
    gun["template"] = "combat/gun_rig";
    gun["name"] = "Gun";
    // Goes in front of whatever the kit already holds, its Pools included; PoolOrderFault tests
    // for this order in a scene.
    objects.insert(objects.begin(), std::move(gun));
    for (size_t i = 0; i < level.sections.size(); ++i)
        objects.push_back(SectionObjects(level.sections[i], static_cast<int>(i)));
}

}  // namespace

// Compares the places of the first gun rig and the first object named Pools in the top-level list,
// and returns an empty text when the order is right or either is absent. Gun at 0 and Pools at 3
// passes; gun at 5 and Pools at 3 is a fault. The scene is const, so it must already have objects:
// indexing cannot add the key.
std::string PoolOrderFault(const Json& scene, int number) {
    int gun = -1, pools = -1, index = 0;
    for (const Json& object : scene["objects"]) {
        if (object.value("template", "") == "combat/gun_rig" && gun < 0) gun = index;
        if (object.value("name", "") == "Pools" && pools < 0) pools = index;
        ++index;
    }
    if (gun < 0 || pools < 0 || gun < pools) return {};
    return "level " + std::to_string(number) +
           ": the gun's pools come after the builder's forward pool, which must be made last";
}

// An empty text means Scene can take the kit, as Scene appends to objects and needs it to be an
// array. The tests run from the outside in, because indexing a const object by a missing key is
// undefined.
std::string KitFault(const Json& kit) {
    if (kit.is_object() && kit.contains("objects") && kit["objects"].is_array()) return {};
    return "kit: kit.json is not a scene with objects";
}

// Works on a copy, so one kit can serve many levels. The vehicle is filled in first, while the
// list holds just the kit's objects; then come the course, the scenery and the hint. AddShooting
// runs last: it puts the gun at the very front and the sections at the end.
Json Scene(const Level& level, const Json& kit) {
    Json scene = kit;
    FillVehicle(scene["objects"], level);
    Json course = Json::array();
    const Style& style = StyleFor(level.number);
    for (const Part& part : level.parts) {
        Json object = Course(part, style);
        if (!object.is_null()) course.push_back(std::move(object));
    }
    Json holder;
    holder["name"] = "Course";
    holder["children"] = std::move(course);
    scene["objects"].push_back(std::move(holder));
    scene["objects"].push_back(Dressing(level));
    if (!level.hint.empty()) scene["objects"].push_back(FirstTimeHint(level));
    AddShooting(scene["objects"], level);
    return scene;
}

}  // namespace levels
