// The objects of a shooting section: yards and doorways with their enemy pools and release
// triggers, the group release with its spawn point and pool, climb places (a ledge, an
// off-mesh link, "Climb" and "Climbed" volumes), "CloseToPlayer" volumes, the drone flock,
// fixed targets, barrels and "Metal" plates. The look of the enemies, doors, drones, targets
// and barrels is their templates'.
#include <cmath>

#include "tools/levels/level_design.h"
#include "tools/levels/scene_json.h"

namespace levels {

namespace {

using Json = nlohmann::ordered_json;

// Turns one laid-out Section into a tree of scene JSON, with no checks of its own: positions and
// sizes are taken as shooting.cpp computed them. SectionObjects builds a prefix from the section's
// index and passes it to the helpers, which append to one shared array. Objects refer to each
// other by id, so a trigger finds its pool or spawn point only if both sides use the same prefixed
// string.
constexpr int kCombatPoolLayer = 0;

// A child object that carries the visible box. Callers give the same size to the parent's
// collider, so what is seen and what is hit stay equal.
Json Look(glm::vec3 scale, const char* colour) {
    Json look;
    look["name"] = "Look";
    look["scale"] = Vec(scale);
    look["components"] = Json::array({Component("MeshFilter", {{"shape", "Box"}}),
                                      Component("MeshRenderer", {{"color", colour}})});
    return look;
}

Json Instance(const char* key, const std::string& name, glm::vec3 at, float yaw) {
    Json o;
    o["template"] = key;
    o["name"] = name;
    o["position"] = Vec(at);
    if (yaw != 0.0f) o["rotation"] = Vec({0.0f, yaw, 0.0f});
    return o;
}

// The yaw that turns an object's +z to face the road from this side, or back along it.
float FacingRoad(int heading, float side) {
    // A side of 0 falls in with the left, so a spot on the road's middle needs FacingVehicle
    // instead, as GroupRelease chooses.
    if (heading == 0) return side > 0.0f ? -90.0f : 90.0f;
    return side > 0.0f ? 180.0f : 0.0f;
}
float FacingVehicle(int heading) {
    return heading == 0 ? 180.0f : 90.0f;
}

glm::vec3 Across(int heading, float across, float height, float along) {
    // Must turn sizes the same way as Size in shooting.cpp, or volumes would lie crosswise to the
    // yards and ledges.
    return heading == 0 ? glm::vec3(across, height, along) : glm::vec3(along, height, across);
}

// A trigger volume across the road and the yards, tagged, with its behaviour.
Json Volume(const std::string& name, const Spot& spot, int heading, const char* tag, Json behaviour,
            float across = 20.0f) {
    // The default 20 across is the road's 6 plus a yard of 7 on either side. The box is 3 high and
    // is raised by 1.5 below, so it stands on the spot's level.
    Json components = Json::array({Collider(Across(heading, across, 3.0f, 1.0f), true)});
    // Null means that the tag alone marks the volume, as for "CloseToPlayer".
    if (!behaviour.is_null()) components.push_back(std::move(behaviour));
    Json o = Object(name, spot.world + glm::vec3(0, 1.5f, 0), std::move(components));
    o["tag"] = tag;
    return o;
}

Json Release(const char* type, float minTime, float maxTime, Json fields) {
    fields["minTime"] = Round(minTime);
    fields["maxTime"] = Round(maxTime);
    return Component(type, std::move(fields));
}

Json EnemyPool(const std::string& name, const std::string& id, glm::vec3 at, float yaw,
               int amount) {
    Json pool =
        Object(name, at,
               Json::array({Component("ObjectPool2", {{"objectToPool", {{"asset", "combat/enemy"}}},
                                                      {"amountToPool", amount}})}));
    // The id is what a spawner's "ref" names, so it has to be unique among the pools.
    pool["id"] = id;
    if (yaw != 0.0f) pool["rotation"] = Vec({0.0f, yaw, 0.0f});
    pool["layer"] = kCombatPoolLayer;
    return pool;
}

void Doors(const Section& s, const std::string& prefix, Json& out) {
    int n = 0;
    for (const Door& d : s.doors) {
        // The first door of section 0 becomes "s0_door1". The same string is the pool's id and the
        // trigger's reference, which ties this doorway's trigger to its own enemies.
        std::string tag = prefix + "door" + std::to_string(++n);
        out.push_back(Object("Yard", d.yard.centre, Json::array({Collider(d.yard.size, false)}),
                             Json::array({Look(d.yard.size, "#7d8794")})));
        out.push_back(
            Instance("combat/door", "Door", d.spot.world, FacingRoad(s.heading, d.spot.side)));
        out.push_back(
            EnemyPool("Enemies", tag, d.pool, FacingRoad(s.heading, d.spot.side), d.enemies));
        // Every door's volume has the same tag, whatever its number; the reference to the pool is
        // what tells them apart.
        out.push_back(Volume(
            "DoorTrigger", d.trigger, s.heading, "Door1Trigger",
            Release("EnemySpawner", d.minTime, d.maxTime, {{"objectPool2", {{"ref", tag}}}})));
    }
}

void Climbs(const Section& s, Json& out) {
    for (const Climb& c : s.climbs) {
        // The link object sits midway and its ends are relative to it. For a climb on the right at
        // heading 0, from side 3.8 at -3 to side 2.4 at 0, the middle is 3.1 at -1.5 and the ends
        // are (0.7, -1.5) and (-0.7, 1.5) from it. It leads one way, from the ledge up to the
        // road.
        glm::vec3 link = (c.bottom + c.top) * 0.5f;
        Json linkFields = {
            {"start", Vec(c.bottom - link)}, {"end", Vec(c.top - link)}, {"bidirectional", false}};
        // Both volumes are 2 high and are raised by 1, so that they stand on the floor at the foot
        // and at the head of the climb.
        glm::vec3 volume = Across(s.heading, 1.2f, 2.0f, 2.0f);
        Json climb = Object("Climb", c.bottom + glm::vec3(0, 1.0f, 0),
                            Json::array({Collider(volume, true)}));
        climb["tag"] = "Climb";
        Json climbed =
            Object("Climbed", c.top + glm::vec3(0, 1.0f, 0), Json::array({Collider(volume, true)}));
        climbed["tag"] = "Climbed";
        out.push_back(Object("Ledge", c.ledge.centre, Json::array({Collider(c.ledge.size, false)}),
                             Json::array({Look(c.ledge.size, "#5f6873")})));
        out.push_back(Object("ClimbLink", link,
                             Json::array({Component("OffMeshLink", std::move(linkFields))})));
        out.push_back(std::move(climb));
        out.push_back(std::move(climbed));
    }
}

void GroupRelease(const Section& s, const std::string& prefix, Json& out) {
    if (!s.group) return;
    const levels::Group& g = *s.group;
    std::string spawn = prefix + "spawn";
    float yaw =
        g.spawn.side == 0.0f ? FacingVehicle(s.heading) : FacingRoad(s.heading, g.spawn.side);
    Json point = Object("SpawnPoint", g.spawn.world);
    point["id"] = spawn;
    point["rotation"] = Vec({0.0f, yaw, 0.0f});
    out.push_back(std::move(point));
    // Without a pool of its own, the group adds just the spawn point and the trigger, and its
    // enemies are counted against the doors' pools.
    if (g.pool > 0)
        out.push_back(EnemyPool("GroupEnemies", prefix + "group", g.spawn.world, yaw, g.pool));
    out.push_back(
        Volume("GroupTrigger", g.trigger, s.heading, "RemainingTrigger",
               Release("RemainingSpawnEnemy", g.minTime, g.maxTime,
                       {{"RemainingEnemyToSpawn", g.count}, {"SpawnPoint", {{"ref", spawn}}}})));
}

void Things(const Section& s, Json& out) {
    for (const Spot& t : s.targets)
        out.push_back(Instance("combat/target", "Target", t.world, FacingVehicle(s.heading)));
    for (const Spot& b : s.barrels)
        out.push_back(Instance("combat/barrel", "Barrel", b.world, 0.0f));
    for (const Spot& m : s.metal) {
        // The 1.2 across is twice kPlateHalf in shooting.cpp; change both together, or the lane
        // check there will measure a different plate.
        glm::vec3 plate = Across(s.heading, 1.2f, 1.6f, 0.12f);
        Json o =
            Object("MetalPlate", m.world + glm::vec3(0, 0.8f, 0),
                   Json::array({Collider(plate, false)}), Json::array({Look(plate, "#9aa5b1")}));
        o["tag"] = "Metal";
        out.push_back(std::move(o));
    }
    if (s.flock) {
        const Flight& f = *s.flock;
        // The spot's world position already includes the flight height, so it must not be added
        // again here.
        out.push_back(Object(
            "Drones", f.spot.world,
            Json::array({Component("FlockManager", {{"fishTemplate", {{"asset", "combat/drone"}}},
                                                    {"numFish", f.count},
                                                    {"swimLimits", Vec({4.0f, 1.5f, 6.0f})},
                                                    {"minSpeed", 1.5},
                                                    {"maxSpeed", 3.0},
                                                    {"neighbourDistance", 3.0},
                                                    {"rotationSpeed", 2.0}})})));
    }
}

}  // namespace

Json SectionObjects(const Section& s, int index) {
    // The prefix keeps ids of different sections apart. It counts from 0 while the holder's name
    // counts from 1: index 0 gives "s0_" and "Shooting1".
    std::string prefix = "s" + std::to_string(index) + "_";
    Json out = Json::array();
    Doors(s, prefix, out);
    Climbs(s, out);
    GroupRelease(s, prefix, out);
    int n = 0;
    for (const Spot& c : s.close)
        out.push_back(
            Volume("Close" + std::to_string(++n), c, s.heading, "CloseToPlayer", nullptr));
    Things(s, out);
    // The children carry world positions, so the holder must add no offset of its own; its
    // position is dropped.
    Json holder = Object("Shooting" + std::to_string(index + 1), glm::vec3(0.0f));
    holder.erase("position");
    holder["children"] = std::move(out);
    return holder;
}

}  // namespace levels
