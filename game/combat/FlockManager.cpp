/*
 * Creates the flock's members in random spots and keeps the shared state they steer by. Each
 * member gets a link back to this manager and reads allFish, goalPos and the limits through it,
 * while Update only moves the goal.
 */
#include "game/combat/FlockManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/combat/Flock.h"

namespace game {

GRIMBLE_COMPONENT(FlockManager)

void FlockManager::Reflect(engine::ClassBuilder<FlockManager>& c) {
    c.Field("fishTemplate", &FlockManager::fishTemplate)
        .Field("numFish", &FlockManager::numFish)
        .Field("swimLimits", &FlockManager::swimLimits)
        .Field("minSpeed", &FlockManager::minSpeed)
        .Field("maxSpeed", &FlockManager::maxSpeed)
        .Field("neighbourDistance", &FlockManager::neighbourDistance)
        .Field("rotationSpeed", &FlockManager::rotationSpeed);
}

glm::vec3 FlockManager::RandomSpot() const {
    engine::Random& random = engine::GetRandom();
    glm::vec3 offset{random.Range(-swimLimits.x, swimLimits.x),
                     random.Range(-swimLimits.y, swimLimits.y),
                     random.Range(-swimLimits.z, swimLimits.z)};
    return transform().position() + offset;
}

void FlockManager::Start() {
    // Drops the handles of an earlier start, so the list holds just the members made below.
    allFish.clear();
    if (numFish > 0 && !fishTemplate)
        engine::Log::Error("FlockManager '" + name() + "' has no fishTemplate", id());
    for (int i = 0; i < numFish && fishTemplate; ++i) {
        engine::GameObject* fish =
            engine::Instantiate(*fishTemplate, RandomSpot(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!fish) break;
        // The fish belong to the level: they go when it is unloaded, not on in the main scene.
        if (engine::Scene* level = gameObject().scene())
            engine::GetScenes().MoveGameObjectToScene(*fish, *level);
        // Flock::Start draws its speed through this link and Flock::Update does nothing without
        // it.
        if (auto* member = fish->GetComponent<Flock>()) member->myManager = this;
        allFish.push_back(fish);
    }
    goalPos = transform().position();
}

void FlockManager::Update() {
    // Holds in about one frame out of ten; between draws the goal stays put. The box follows the
    // manager, since RandomSpot adds its current position.
    if (engine::GetRandom().Range(0, 100) < 10) goalPos = RandomSpot();
}

}  // namespace game
