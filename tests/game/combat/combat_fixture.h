// A headless engine with physics, navigation, the runner and the vehicle, and the combat
// templates: an enemy (a shootable body tagged "Target" with a hazard child on the obstacle
// layer, its agent, chase steering and the enemy animator), a barrel, a wreck with one loose
// piece, and an explosion. Scenes of a test's own are added before the boot.
#pragma once

#include <cmath>

#include "engine/nav/navigation_server.h"
#include "game/combat/ObjectPool2.h"
#include "tests/game/combat/combat_pieces.h"
#include "tests/game/runner/runner_fixture.h"

namespace game::testing_support {

using nlohmann::json;

// Each item is pushed into an explicit array, so a list of one component is still an array of one,
// and an empty list is an empty array rather than null.
inline json List(std::vector<json> items) {  // a list, whatever the compiler makes of braces
    json list = json::array();
    for (json& item : items) list.push_back(std::move(item));
    return list;
}

// The "fields" key is left out when there is nothing to set.
inline json Comp(const std::string& type, json fields = json::object()) {
    json c = {{"type", type}};
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

inline json Vec3(glm::vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The result is plain json that the caller may still extend, as AddContent does with "tag" and
// "layer". "components" is written even when empty, "children" only when there are some.
inline json Thing(const std::string& name, glm::vec3 at, std::vector<json> components,
                  std::vector<json> children = {}) {
    json o = {{"name", name}, {"position", Vec3(at)}, {"components", List(std::move(components))}};
    if (!children.empty()) o["children"] = List(std::move(children));
    return o;
}

inline json Block(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
    return Thing(name, at, {Comp("BoxCollider", {{"size", Vec3(size)}, {"isTrigger", trigger}})});
}

// The pool names the enemy by its asset key, so a scene using it relies on the "Enemy" template
// from AddContent.
inline json EnemyPool(const std::string& name, glm::vec3 at, int amount) {
    return Thing(
        name, at,
        {Comp("ObjectPool2", {{"objectToPool", {{"asset", "Enemy"}}}, {"amountToPool", amount}})});
}

// Tests derive from this, add their own content through AddCombatContent, bring in a scene with
// Play, and then move time with Step or Seconds.
class CombatFixture : public RunnerFixture {
  protected:
    void SetUp() override {
        // This list is static and outlives a test, so it is emptied before the new world is built;
        // otherwise entries from the previous test would remain in it.
        ObjectPool2::SharedInstance5.clear();
        RunnerFixture::SetUp();
        // The engine owns the server; the fixture keeps only a pointer to it.
        navigation = &engine().AddServer(std::make_unique<engine::NavigationServer>());
    }

    void AddContent() override {
        AddRepoAsset("animator_enemy", "animator", "animators/enemy.json");
        AddRepoAsset("animator_door", "animator", "animators/door.json");
        json hazard = Thing("Hazard", {0, 0.45f, 0},
                            {Comp("BoxCollider", {{"size", Vec3({0.8f, 0.9f, 0.8f})}}),
                             Comp("DeadPlatform", {{"thrust", 1}, {"thrust1", 1}})});
        // The layer has to be set before the hazard goes into the enemy, because the json is
        // copied there and later changes would not reach it.
        hazard["layer"] = 9;
        // The two boxes stack without overlapping: the hazard spans heights 0 to 0.9, and the
        // shootable body, 1.0 high and centred at 1.4, spans 0.9 to 1.9. Move or resize one and
        // the other has to follow.
        json enemy = Thing("Enemy", {0, 0, 0},
                           {Comp("BoxCollider", {{"size", Vec3({0.8f, 1.0f, 0.8f})},
                                                 {"center", Vec3({0, 1.4f, 0})}}),
                            Comp("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                            Comp("NavMeshAgent", {{"speed", 4}}), Comp("AIController"),
                            Comp("TargetScript", {{"minTime", 1.0f}, {"maxTime", 1.0f}}),
                            Comp("Animator", {{"controller", {{"asset", "animator_enemy"}}}})},
                           {hazard});
        enemy["tag"] = "Target";
        AddTemplate("Enemy", enemy);
        AddTemplate("Explosion", Thing("Explosion", {0, 0, 0},
                                       {Comp("ExplosionScript", {{"despawnTime", 1.0f}})}));
        json piece =
            Thing("Piece", {0, 0.5f, 0.8f},
                  {Comp("BoxCollider", {{"size", Vec3({0.3f, 0.3f, 0.3f})}}), Comp("Rigidbody")});
        piece["tag"] = "Remains";
        AddTemplate("Wreck", Thing("Wreck", {0, 0, 0}, {}, {piece}));
        json barrel = Thing(
            "Barrel", {0, 0, 0},
            {Comp("BoxCollider", {{"size", Vec3({0.4f, 0.4f, 0.4f})}}),
             Comp("ExplosiveBarrelScript", {{"explosionTemplate", {{"asset", "Explosion"}}},
                                            {"destroyedBarrelTemplate", {{"asset", "Wreck"}}}})});
        barrel["tag"] = "ExplosiveBarrel";
        AddTemplate("Barrel", barrel);
        AddCombatContent();
    }

    // Runs at the end of AddContent, so a test's own content can refer to the templates above.
    virtual void AddCombatContent() {}

    void AddRepoAsset(const std::string& key, const std::string& kind, const std::string& file) {
        WriteContentFile(file, ShippedText(file));
        AddAsset(key, kind, file);
    }

    // Loads a scene of the test's own beside the runner, and steps once so it is baked.
    void Play(const std::string& scene) {
        // A failed load ends only this function, not the calling test, which goes on without the
        // scene and without the step.
        ASSERT_TRUE(scenes().LoadNow(scene, engine::LoadSceneMode::Additive));
        Step();
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine().RunFrame(0.02f);
    }
    // Rounds to the nearest whole step, so 0.5 s is 25 steps even if the division lands slightly
    // below 25.
    void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds / 0.02f))); }

    template <class T>
    T* Find(const std::string& path) {
        // A path that finds no object gives null, so check the result before using it.
        engine::GameObject* o = engine::FindObject(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    engine::NavigationServer* navigation = nullptr;
};

}  // namespace game::testing_support
