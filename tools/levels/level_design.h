// A level as its designer writes it (content/levels/levelN.json), the course it lays out in the
// world, the checks that keep it fair, and the scene file it becomes.
//
// A design is a stock, a display size and a course: a list of pieces laid end to end from the
// vehicle's start, straight on along +z until a left turn sends the road along -x:
//   {"road": L, ...}   solid road L long      {"gap": W, ...}  a W-wide gap over a hazard floor
//   {"turn": "left"}   a corner that turns    {"finish": X}    a gate of multiplier X
//   {"bonus": {...}}   the bonus chasm: landing pads of multiplier 1 to 10 below a last bridge
// Items sit on a road or gap at distances from its start: "coins" and "premium" (lists),
// "refill" ({"at", "add", "cap"}), "speed" ({"at", "speed", "interval"}), "noBuild" (a
// distance), "hazards" (lists of [at, side], a hazard block beside the lane).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace levels {

constexpr float kFastestSpeed = 5.6f;   // the start speed of the fastest character
constexpr float kStartInterval = 0.1f;  // the builder's interval before any speed pad
constexpr float kStepSeconds = 0.02f;   // the engine's physics step
constexpr int kPoolSize = 24;           // bridge pieces in each pool of the kit
constexpr int kBonusPads = 10;          // multipliers 1 to 10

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
    Turn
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

struct Level {
    int number = 0;
    int stock = 0;
    int maximumBlocks = 0;
    int lives = 1;
    std::vector<Part> parts;  // in course order; items follow the piece they sit on
};

// The design's course laid out in the world; nullopt and a message naming the place when the
// design is malformed.
std::optional<Level> LayOut(const nlohmann::json& design, int number, std::string* error);
// Every way the level is unfair or broken, each naming the level and the place; empty if none.
std::vector<std::string> Check(const Level& level);
// The scene file of the level: the kit's objects (pools, vehicle, camera, light) filled with
// the level's numbers, and its course.
nlohmann::ordered_json Scene(const Level& level, const nlohmann::ordered_json& kit);
// The bridge pieces a fair player spends on a gap of this width.
int PiecesFor(float width);

}  // namespace levels
