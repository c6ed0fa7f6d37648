// A level as its designer writes it (content/levels/levelN.json), the course it lays out in the
// world, the checks that keep it fair, and the scene file it becomes.
//
// A design is a stock, a display size (and lives, and on level 1 a first-time hint of up to
// three lines, "firstTimeHint") and a course: a list of pieces laid end to end from the
// vehicle's start, straight on along +z until a left turn sends the road along -x:
//   {"road": L, ...}   solid road L long      {"gap": W, ...}  a W-wide gap over a hazard floor
//   {"turn": "left"}   a corner that turns    {"finish": X}    a gate of multiplier X
//   {"bonus": {...}}   the bonus chasm: landing pads of multiplier 1 to 10 below a last bridge
// Items sit on a road or gap at distances from its start: "coins" and "premium" (lists),
// "refill" ({"at", "add", "cap"}), "speed" ({"at", "speed", "interval"}), "noBuild" (a
// distance), "hazards" (lists of [at, side], a hazard block beside the lane), "destructibles"
// (lists of [at, side], crates an invincible runner smashes) and "invincibility" (a list).
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace levels {

// Along the course and to its right, for a heading (0 along +z, 1 along -x after the left turn).
inline glm::vec3 Forward(int heading) {
    return heading == 0 ? glm::vec3(0, 0, 1) : glm::vec3(-1, 0, 0);
}
inline glm::vec3 Right(int heading) {
    return heading == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
}

// A length or a time in a message, to a tenth.
inline std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

constexpr float kFastestSpeed = 5.6f;        // the start speed of the fastest character
constexpr float kSlowestSpeed = 4.5f;        // and of the slowest
constexpr float kStartInterval = 0.1f;       // the builder's interval before any speed pad
constexpr float kStepSeconds = 0.02f;        // the engine's physics step
constexpr int kPoolSize = 24;                // bridge pieces in each pool of the kit
constexpr int kBonusPads = 10;               // multipliers 1 to 10
constexpr float kInvincibleSeconds = 10.0f;  // the invincibility power-up's duration
// The vehicle waits 3 m along the course with the runner on it, whose collider reaches 0.3 m
// either way: a pick-up there is taken under the loadout, at every level load.
constexpr float kVehicleWaitsAlong = 3.0f;
constexpr float kRunnerReach = 0.3f;
constexpr float kPickUpLength = 0.6f;  // a coin's or gem's volume along the course

// One box of the laid-out course, in world coordinates.
struct Box {
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
};

enum class Kind {
    Road,
    Gap,
    Corner,
    Finish,
    Chasm,
    Coin,
    Premium,
    Refill,
    SpeedPad,
    NoBuild,
    Hazard,
    Pad,
    Turn,
    Resume,        // a shooting section's end: building may start again
    Destructible,  // an obstacle in the lane that only an invincible runner smashes
    Invincibility  // the power-up that makes the runner invincible
};

// A laid-out part of the course: what it is, where it stands and the numbers it carries.
struct Part {
    Kind kind = Kind::Road;
    Box box;
    std::string place;    // where the designer wrote it, for messages: "piece 3 (gap)"
    float along = 0.0f;   // from the course's start (3 behind the vehicle) to its own start
    float length = 0.0f;  // along the course (roads, gaps, chasm, pads)
    int heading = 0;      // 0 along +z, 1 along -x
    int amount = 0;       // refill: pieces added; finish and pads: the multiplier
    int cap = 0;          // refill: the stock it fills up to at most
    float speed = 0.0f;   // speed pad
    float interval = 0.0f;
    float side = 0.0f;  // hazard: its offset across the lane
};

// A shooting section on one road piece: doorways with their enemy pools, a group release,
// climb places, the volumes where enemies start chasing, a drone flock, fixed targets, barrels,
// metal plates, and where building may start again. Distances are from the road's start,
// sides across it (+ right); every spot is laid out in the world here.
struct Spot {
    float at = 0.0f;
    float side = 0.0f;
    glm::vec3 world{0.0f};
};

struct Door {
    std::string place;  // "piece 3 (road) door 1"
    Spot spot;          // the doorway at the road's edge
    int enemies = 0;    // the pool behind it
    float minTime = 0.0f, maxTime = 0.0f;
    Spot trigger;          // where the runner lets them out (across the road)
    float height = 0.0f;   // of the yard's floor, relative to the road
    Box yard;              // the floor the enemies come out onto
    glm::vec3 pool{0.0f};  // where they wait
};

struct Climb {
    Spot spot;  // at the road's edge, where enemies come up
    Box ledge;  // the floor below
    glm::vec3 bottom{0.0f}, top{0.0f};
};

struct Group {
    Spot trigger;
    Spot spawn;
    int count = 0;  // released at once
    int pool = 0;   // enemies of its own pool (more may come from the doorways' pools)
    float minTime = 0.0f, maxTime = 0.0f;
};

struct Flight {
    Spot spot;
    float height = 0.0f;
    int count = 0;
};

struct Section {
    std::string place;  // "piece 3 (road)"
    float along = 0.0f;
    float length = 0.0f;
    int heading = 0;
    glm::vec3 start{0.0f};  // the road's start on its middle line, at the road's top
    std::vector<Door> doors;
    std::vector<Climb> climbs;
    std::optional<Group> group;
    std::vector<Spot> close;  // "CloseToPlayer" volumes across road and yards
    std::optional<Flight> flock;
    std::vector<Spot> targets, barrels, metal;
    std::optional<float> resume;  // building may start again here
};

struct Level {
    int number = 0;
    int stock = 0;
    int maximumBlocks = 0;
    int lives = 1;
    std::vector<Part> parts;  // in course order; items follow the piece they sit on
    std::vector<Section> sections;
    std::vector<std::string> hint;  // the first-time hint's lines, shown on level 1
};

// The builder and the vehicle as the kit makes them, along the course's heading (0 straight on,
// 1 after the left turn): how far ahead of the vehicle's centre a hold's first piece lands, how
// far each next piece lies from the last, and how long the vehicle is.
struct Rig {
    float first[2] = {0.0f, 0.0f};
    float pitch[2] = {0.0f, 0.0f};  // pieces abut: this is also a piece's length
    float vehicleLength = 0.0f;
};

// The design's course laid out in the world; nullopt and a message naming the place when the
// design is malformed.
std::optional<Level> LayOut(const nlohmann::json& design, int number, std::string* error);
// The rig of the kit's vehicle (tagged "Player1", with a box collider and a platform builder);
// nullopt and a line starting "kit: " when the kit has none that builds forward.
std::optional<Rig> ReadRig(const nlohmann::ordered_json& kit, std::string* error);
// Every way the level is unfair or broken, each naming the level and the place; empty if none.
std::vector<std::string> Check(const Level& level, const Rig& rig);
// The scene file of the level: the kit's objects (pools, vehicle, camera, light) filled with
// the level's numbers, and its course.
nlohmann::ordered_json Scene(const Level& level, const nlohmann::ordered_json& kit);
// Why the kit cannot make scenes ("kit: ..."), or empty when it is a scene with objects. A kit
// that passes may still hold a value of the wrong type, which Scene throws as a JSON error.
std::string KitFault(const nlohmann::ordered_json& kit);
// The shooting section on a road piece (its "shooting" object), laid out from the road's start
// on its middle line; false and a message naming the place when it is malformed.
bool LayOutSection(const nlohmann::json& design, const std::string& place, glm::vec3 start,
                   int heading, float along, float length, Section* section, std::string* error);
// The faults of a level's shooting sections, each one line naming the level and the place.
std::vector<std::string> CheckSections(const Level& level);
// The objects of a shooting section, and whether the scene needs the gun.
nlohmann::ordered_json SectionObjects(const Section& section, int index);
// A fault when the scene makes the gun's pools after the builder's forward pool; empty if none.
std::string PoolOrderFault(const nlohmann::ordered_json& scene, int number);
// The curve table of the designs' README (a Markdown table, one row a level, header first).
std::string CurveTable(const std::map<int, Level>& levels);
// readme with the text between its curve markers replaced by table; nullopt without them.
std::optional<std::string> WithCurveTable(const std::string& readme, const std::string& table);
// A person's hold over a gap `width` wide, the near lip at 0: they mean to press as the first
// piece would land on the near lip and to let go as the bridge reaches the far lip, and do
// each a reaction time late. Built one piece per interval as the builder does, from `stock`.
struct Hold {
    int spent = 0;            // pieces built, those past the far lip included
    bool across = false;      // the bridge reached the far lip
    float drop = 0.0f;        // how far the vehicle fell before a piece took it
    bool fellBehind = false;  // the vehicle ran past the bridge's front
};
Hold PersonHolds(const Rig& rig, int heading, float width, float speed, float interval, int stock,
                 float pressLate, float releaseLate);

}  // namespace levels
