// Shooting sections: read from a road's "shooting" object, laid out beside the road, checked
// so that every enemy can reach the road, every threat stands where building has stopped,
// every release finds its enemies and nothing that cannot be shot stands in the lane; then
// written as the doorways, pools, triggers, climbs, flock, targets, barrels and plates.
//
//   "shooting": {
//     "doors": [{"at": 30, "side": "left", "enemies": 4, "release": [0.6, 1.2], "trigger": 12,
//                "height": 0}],
//     "group": {"at": 8, "count": 6, "pool": 6, "release": [1, 1.5], "spawn": [30, 6, -3]},
//     "climbs": [{"at": 30, "side": "right"}],
//     "close": [18, 28],
//     "flock": {"at": 24, "count": 12, "height": 7},
//     "targets": [[14, 0]], "barrels": [[20, -4]], "metal": [[22, 4]],
//     "resume": 40}
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/levels/level_design.h"

namespace levels {

namespace {

using DesignJson = nlohmann::json;

// Turns the distances written in a road's "shooting" object into world positions and boxes, then
// tests the result against the course. LayOutSection fills the caller's Section through a
// short-lived Reader, whose checks throw Bad at the first fault; LayOutSection turns that into a
// false return and a message. CheckSections works later, on a whole Level, because it needs the
// course's parts as well as its sections, and it gathers faults instead of stopping. Distances
// inside a section count from the road's start, so s.along must be added to get a distance along
// the course.
constexpr float kRoadHalf = 3.0f;
constexpr float kYardDepth = 7.0f;   // from the road's edge outwards
constexpr float kYardLength = 6.0f;  // along the road
constexpr float kLedgeDrop = 3.0f;   // a climb place's floor lies this far below the road
constexpr float kStepHeight = 0.4f;  // the highest step an enemy walks up
constexpr float kLaneHalf = 0.6f;    // the vehicle's lane, across
constexpr float kPlateHalf = 0.6f;   // a metal plate, across

// Carries the full message, place included, from any depth of the reader up to LayOutSection, so
// the reading methods need no error returns.
struct Bad {
    std::string message;
};

// Across and along sizes turned to the heading.
glm::vec3 Size(int heading, float across, float height, float along) {
    // Only the quarter turn matters: a yard of 7 across, 1 high and 6 along is (7, 1, 6) at
    // heading 0 and (6, 1, 7) at the other heading.
    return heading == 0 ? glm::vec3(across, height, along) : glm::vec3(along, height, across);
}

class Reader {
  public:
    // The section is held by reference and filled as reading goes on, so it must outlive the
    // reader, and after a throw it keeps whatever was read before the fault.
    Reader(const std::string& place, glm::vec3 start, int heading, float length, Section& s)
        : place_(place), start_(start), heading_(heading), length_(length), s_(s) {}

    void Read(const DesignJson& design);

  private:
    // Refusing unknown keys makes a misspelt optional key an error; otherwise its fallback would
    // be used silently. Callers run this before reading an object's fields, which also settles
    // that it is an object.
    static void Keys(const DesignJson& j, const std::set<std::string>& allowed,
                     const std::string& at) {
        if (!j.is_object()) throw Bad{at + ": not an object"};
        for (const auto& [key, value] : j.items())
            if (!allowed.count(key)) throw Bad{at + ": unknown key \"" + key + "\""};
    }
    // The fallback stands in for an absent key alone. A key that is present with null or text is
    // an error, even when it is optional.
    static float Number(const DesignJson& j, const char* key, const std::string& at, float fallback,
                        bool required) {
        if (!j.contains(key)) {
            if (required) throw Bad{at + ": \"" + key + "\" is missing"};
            return fallback;
        }
        if (!j[key].is_number()) throw Bad{at + ": \"" + key + "\" is not a number"};
        float value = j[key].get<float>();
        // JSON has no infinity, but a number such as 1e300 is valid JSON and does not fit a float.
        if (!std::isfinite(value)) throw Bad{at + ": \"" + key + "\" is not finite"};
        return value;
    }
    static int Count(const DesignJson& j, const char* key, const std::string& at, int fallback,
                     bool required) {
        // Reading through a float accepts 4.0 as 4 and lets 4.5 be refused by name. The fallback
        // passes the same range test, so a fallback of 0 would fail if it were ever used; the
        // callers here pass 0 together with required.
        float value = Number(j, key, at, static_cast<float>(fallback), required);
        if (value < 1.0f || value > 64.0f || value != std::floor(value))
            throw Bad{at + ": \"" + key + "\" must be a whole number from 1 to 64"};
        return static_cast<int>(value);
    }
    // Callers hand over a null value when the key is absent, so a missing distance fails here as
    // "must be a number". Both ends of the road are allowed.
    float Along(const DesignJson& value, const std::string& at) const {
        if (!value.is_number()) throw Bad{at + ": a distance must be a number"};
        float d = value.get<float>();
        if (!(d >= 0.0f && d <= length_)) throw Bad{at + ": lies outside its road"};
        return d;
    }
    static float Side(const DesignJson& j, const std::string& at) {
        if (!j.contains("side") || (j["side"] != "left" && j["side"] != "right"))
            throw Bad{at + ": \"side\" is \"left\" or \"right\""};
        // The sign multiplies distances from the road's middle: a doorway 3.3 out stands at side
        // -3.3 on the left and 3.3 on the right.
        return j["side"] == "left" ? -1.0f : 1.0f;
    }
    // Keeps at and side in the road's own terms for CheckSections, next to the world position for
    // the scene. The height goes into the world position alone, so getting it back means
    // subtracting start_.y.
    Spot Place(float at, float side, float height = 0.0f) const {
        return {at, side,
                start_ + Forward(heading_) * at + Right(heading_) * side + glm::vec3(0, height, 0)};
    }
    void Release(const DesignJson& j, const std::string& at, float* minTime, float* maxTime) const;
    std::vector<Spot> Spots(const DesignJson& design, const char* key) const;
    void Doors(const DesignJson& list);
    void Climbs(const DesignJson& list);
    void GroupRelease(const DesignJson& j);

    std::string place_;
    glm::vec3 start_;
    int heading_;
    float length_;
    Section& s_;
};

void Reader::Read(const DesignJson& design) {
    // Must come first: contains() is false for anything but an object, so a list written here by
    // mistake would otherwise read as an empty section.
    Keys(design,
         {"doors", "group", "climbs", "close", "flock", "targets", "barrels", "metal", "resume"},
         place_ + " shooting");
    if (design.contains("climbs")) Climbs(design["climbs"]);
    if (design.contains("doors")) Doors(design["doors"]);
    if (design.contains("group")) GroupRelease(design["group"]);
    if (design.contains("close")) {
        if (!design["close"].is_array()) throw Bad{place_ + ": \"close\" is a list of distances"};
        for (const auto& d : design["close"])
            s_.close.push_back(Place(Along(d, place_ + " close"), 0));
    }
    if (design.contains("flock")) {
        const DesignJson& f = design["flock"];
        std::string at = place_ + " flock";
        Keys(f, {"at", "count", "height"}, at);
        Flight flight;
        flight.height = Number(f, "height", at, 7.0f, false);
        // The height has to be read before this, since it is baked into the spot's world position.
        flight.spot = Place(Along(f.value("at", DesignJson()), at), 0, flight.height);
        flight.count = Count(f, "count", at, 0, true);
        s_.flock = flight;
    }
    s_.targets = Spots(design, "targets");
    s_.barrels = Spots(design, "barrels");
    s_.metal = Spots(design, "metal");
    if (design.contains("resume")) s_.resume = Along(design["resume"], place_ + " resume");
}

void Reader::Release(const DesignJson& j, const std::string& at, float* minTime,
                     float* maxTime) const {
    // One branch is a temporary, so the conditional yields a copy, and binding it to the reference
    // keeps it alive until the method ends. Without "release" the times are 0.5 to 1 second.
    const DesignJson& r = j.contains("release") ? j["release"] : DesignJson::array({0.5, 1.0});
    if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number())
        throw Bad{at + ": \"release\" is [shortest, longest] seconds"};
    *minTime = r[0].get<float>();
    *maxTime = r[1].get<float>();
    // Equal times are allowed, so [1, 1] gives a fixed delay. Stating the valid range and negating
    // it also refuses a value that is not a number.
    if (!(*minTime >= 0.0f && *maxTime >= *minTime && *maxTime <= 60.0f))
        throw Bad{at + ": \"release\" must run from 0 to 60 seconds, shortest first"};
}

std::vector<Spot> Reader::Spots(const DesignJson& design, const char* key) const {
    std::vector<Spot> spots;
    if (!design.contains(key)) return spots;
    std::string at = place_ + " " + key;
    if (!design[key].is_array()) throw Bad{at + ": a list of [at, side]"};
    for (const auto& item : design[key]) {
        // The limit is 3 + 7 = 10, the outer edge of a yard. The message spells out the 10, so it
        // must change along with the constants.
        if (!item.is_array() || item.size() != 2 || !item[1].is_number() ||
            std::abs(item[1].get<float>()) > kRoadHalf + kYardDepth)
            throw Bad{at + ": each is [at, side], the side within 10 of the middle"};
        spots.push_back(Place(Along(item[0], at), item[1].get<float>()));
    }
    return spots;
}

void Reader::Climbs(const DesignJson& list) {
    if (!list.is_array()) throw Bad{place_ + ": \"climbs\" is a list"};
    for (const auto& c : list) {
        // Numbered from 1 by what is already stored, so the number in a message matches the
        // entry's place in the list.
        std::string at = place_ + " climb " + std::to_string(s_.climbs.size() + 1);
        Keys(c, {"at", "side"}, at);
        float side = Side(c, at);
        Climb climb;
        climb.spot = Place(Along(c.value("at", DesignJson()), at), side * kRoadHalf);
        // The ledge is 1 thick and its centre lies 0.5 below its floor: the centre at -3.5 puts
        // the floor at -3, which is the height ReachesRoad compares with. Across, it runs from
        // side 3 to side 10.
        climb.ledge.centre =
            Place(climb.spot.at, side * (kRoadHalf + kYardDepth * 0.5f), -kLedgeDrop - 0.5f).world;
        climb.ledge.size = Size(heading_, kYardDepth, 1.0f, kYardLength);
        // On the right, the climb starts at side 3.8, on the ledge's floor, and ends at side 2.4,
        // inside the road's edge at 3, so that the enemy arrives on the road and not on its rim.
        climb.bottom = Place(climb.spot.at, side * (kRoadHalf + 0.8f), -kLedgeDrop).world;
        climb.top = Place(climb.spot.at, side * (kRoadHalf - 0.6f)).world;
        s_.climbs.push_back(climb);
    }
}

void Reader::Doors(const DesignJson& list) {
    if (!list.is_array()) throw Bad{place_ + ": \"doors\" is a list"};
    for (const auto& d : list) {
        Door door;
        door.place = place_ + " door " + std::to_string(s_.doors.size() + 1);
        Keys(d, {"at", "side", "enemies", "release", "trigger", "height"}, door.place);
        float side = Side(d, door.place);
        float at = Along(d.value("at", DesignJson()), door.place);
        door.height = Number(d, "height", door.place, 0.0f, false);
        // Negative heights are meant to work: a yard at -3 is level with a climb place's ledge,
        // and CheckSections accepts it when such a place is near enough.
        if (std::abs(door.height) > 20.0f) throw Bad{door.place + ": \"height\" is within 20"};
        door.spot = Place(at, side * (kRoadHalf + 0.3f), door.height);
        door.enemies = Count(d, "enemies", door.place, 0, true);
        Release(d, door.place, &door.minTime, &door.maxTime);
        // The trigger sits on the road's middle whatever the door's side, and it has no default: a
        // door without one is refused.
        door.trigger = Place(Along(d.value("trigger", DesignJson()), door.place + " trigger"), 0);
        // As with the ledge, the centre is half the thickness down, so the yard's top is level
        // with the doorway. The pool then stands on it at side 8.5, 1.5 inside the outer edge at
        // 10.
        door.yard.centre =
            Place(at, side * (kRoadHalf + kYardDepth * 0.5f), door.height - 0.5f).world;
        door.yard.size = Size(heading_, kYardDepth, 1.0f, kYardLength);
        door.pool = Place(at, side * (kRoadHalf + kYardDepth - 1.5f), door.height).world;
        s_.doors.push_back(door);
    }
}

void Reader::GroupRelease(const DesignJson& j) {
    std::string at = place_ + " group";
    Keys(j, {"at", "count", "pool", "release", "spawn"}, at);
    Group group;
    group.trigger = Place(Along(j.value("at", DesignJson()), at), 0);
    group.count = Count(j, "count", at, 0, true);
    // Leaving "pool" out means 0, no pool of the group's own; written out, it must be at least 1.
    // The release then relies on the doors' pools, which CheckSections adds up.
    group.pool = j.contains("pool") ? Count(j, "pool", at, 0, true) : 0;
    Release(j, at, &group.minTime, &group.maxTime);
    // A missing "spawn" becomes null and fails the list test below, so it is required. Its third
    // number, the height, may be left out and is then 0.
    const DesignJson& s = j.contains("spawn") ? j["spawn"] : DesignJson();
    if (!s.is_array() || s.size() < 2 || s.size() > 3 || !s[1].is_number() ||
        (s.size() == 3 && !s[2].is_number()))
        throw Bad{at + ": \"spawn\" is [at, side] or [at, side, height]"};
    float height = s.size() == 3 ? s[2].get<float>() : 0.0f;
    if (std::abs(s[1].get<float>()) > kRoadHalf + kYardDepth || std::abs(height) > 20.0f)
        throw Bad{at + ": the spawn point lies too far from the road"};
    group.spawn = Place(Along(s[0], at + " spawn"), s[1].get<float>(), height);
    s_.group = group;
}

}  // namespace

bool LayOutSection(const nlohmann::json& design, const std::string& place, glm::vec3 start,
                   int heading, float along, float length, Section* section, std::string* error) {
    // Doors, climbs and close distances are appended to what the section holds, so it should
    // arrive empty.
    section->place = place;
    section->along = along;
    section->length = length;
    section->heading = heading;
    section->start = start;
    try {
        Reader(place, start, heading, length, *section).Read(design);
    } catch (const Bad& bad) {
        *error = bad.message;
        return false;
    } catch (const nlohmann::json::exception& e) {
        *error = place + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace levels

namespace levels {

namespace {

// Where a shooting section's threats begin and end along the course.
std::pair<float, float> Threats(const Section& s) {
    // Both a door's trigger and its doorway count. With the example at the top and a section
    // starting at 100, the group's trigger at 8 gives 108 and the door at 30 gives 130. Climbs and
    // metal plates do not count as threats.
    std::vector<float> at;
    for (const Door& d : s.doors) at.insert(at.end(), {d.trigger.at, d.spot.at});
    if (s.group) at.insert(at.end(), {s.group->trigger.at, s.group->spawn.at});
    for (const Spot& c : s.close) at.push_back(c.at);
    if (s.flock) at.push_back(s.flock->spot.at);
    for (const auto* list : {&s.targets, &s.barrels})
        for (const Spot& spot : *list) at.push_back(spot.at);
    if (at.empty()) return {0.0f, 0.0f};
    auto [lo, hi] = std::minmax_element(at.begin(), at.end());
    return {s.along + *lo, s.along + *hi};
}

// A floor at this height on this side, at this distance, from which the road can be reached:
// the road itself, a yard level with it, or a climb place's ledge.
bool ReachesRoad(const Section& s, float at, float side, float height) {
    // Over the road no climb place can help, so height alone decides. Beside it, a yard at -3
    // passes if a climb on the same side is at most 3 along from it: a door at 30 can use a climb
    // at 33 but not one at 34.
    if (std::abs(side) <= kRoadHalf) return std::abs(height) <= kStepHeight;
    if (std::abs(height) <= kStepHeight) return true;
    for (const Climb& c : s.climbs) {
        bool sameSide = (c.spot.side > 0.0f) == (side > 0.0f);
        if (sameSide && std::abs(c.spot.at - at) <= kYardLength * 0.5f &&
            std::abs(height + kLedgeDrop) <= kStepHeight)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> CheckSections(const Level& level) {
    std::vector<std::string> faults;
    std::string name = "level " + std::to_string(level.number) + ": ";
    // Takes a distance along the course, so callers add s.along to a section's own distances
    // first.
    auto fault = [&](const std::string& place, float along, const std::string& what) {
        faults.push_back(name + place + " at " + Fixed(along) + ": " + what);
    };
    for (const Section& s : level.sections) {
        auto [first, last] = Threats(s);
        // Building must have stopped where the threats begin, and not start again before the
        // last of them.
        bool stopped = false;
        float resumedAt = -1.0f;
        float latest = -1.0f;  // the last no-build zone or resume at or before the threats
        for (const Part& part : level.parts) {
            bool zone = part.kind == Kind::NoBuild || part.kind == Kind::Resume;
            // Finds the last zone change not after the first threat, without needing the parts in
            // order of distance; of two at the same distance, the later in the list wins. With
            // threats from 108, a no-build zone at 90 holds, but a resume at 100 after it undoes
            // it. The small tolerance forgives rounding when both lie at one distance.
            if (!zone || part.along > first + 1e-3f || part.along < latest) continue;
            latest = part.along;
            stopped = part.kind == Kind::NoBuild;
        }
        if (!stopped) fault(s.place, first, "the shooting section does not lie in a no-build zone");
        if (s.resume) resumedAt = s.along + *s.resume;
        if (s.resume && resumedAt < last)
            fault(s.place, resumedAt,
                  "building starts again before the section's last threat at " + Fixed(last));
        // The group's check must follow the door loop, which adds each door's enemies to this sum:
        // in the example, 6 + 4 = 10 enemies are there for a release of 6.
        int pooled = s.group ? s.group->pool : 0;
        for (const Door& d : s.doors) {
            pooled += d.enemies;
            if (!ReachesRoad(s, d.spot.at, d.spot.side, d.height))
                fault(d.place, s.along + d.spot.at,
                      "its enemies have no path to the road: the yard lies " +
                          Fixed(std::abs(d.height)) + (d.height < 0 ? " below" : " above") +
                          " it with no climb place");
            // A trigger level with its doorway still passes.
            if (d.trigger.at > d.spot.at)
                fault(d.place, s.along + d.trigger.at,
                      "the runner lets the enemies out after "
                      "passing their doorway");
        }
        if (s.group) {
            const Group& g = *s.group;
            if (g.count > pooled)
                fault(s.place + " group", s.along + g.trigger.at,
                      "it releases " + std::to_string(g.count) + " enemies, the pools hold " +
                          std::to_string(pooled));
            // The spot does not store its height, so it is recovered from the world position.
            if (!ReachesRoad(s, g.spawn.at, g.spawn.side, g.spawn.world.y - s.start.y))
                fault(s.place + " group", s.along + g.spawn.at,
                      "its spawn point has no path to the road");
        }
        // Plates may stand on the road as long as they leave the lane free: one at side 1 reaches
        // in to 0.4, inside the lane's 0.6, and is a fault, while one at side 4 reaches in to 3.4.
        for (const Spot& m : s.metal)
            if (std::abs(m.side) - kPlateHalf < kLaneHalf)
                fault(s.place + " metal", s.along + m.at,
                      "a metal plate stands in the vehicle's lane and cannot be shot away");
    }
    return faults;
}

}  // namespace levels
