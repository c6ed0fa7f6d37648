/*
 * Steers one flock member each frame and then moves it along its own forward direction. Update
 * picks one case in order: outside the box it heads for the centre, with something ahead it turns
 * along the reflected direction, and otherwise it may change speed or call ApplyRules. All turning
 * goes through TurnTowards, and the limits, speeds and neighbours come from the manager, without
 * which a member stays still.
 */
#include "game/combat/Flock.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

GRIMBLE_COMPONENT(Flock)

namespace {

// The rotation that looks along direction: +z forward, y up as far as it can be.
glm::quat LookAlong(glm::vec3 direction) {
    // The direction must not be zero, since normalizing it would give NaN; both callers of
    // TurnTowards check this first.
    glm::vec3 f = glm::normalize(direction);
    // Within about 2.6 degrees of vertical, y is nearly parallel to f and the cross product would
    // collapse, so z serves as up.
    glm::vec3 up = std::abs(f.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 right = glm::normalize(glm::cross(up, f));
    glm::vec3 trueUp = glm::cross(f, right);
    return glm::quat_cast(glm::mat3(right, trueUp, f));
}

bool Inside(glm::vec3 point, glm::vec3 centre, glm::vec3 half) {
    glm::vec3 d = glm::abs(point - centre);
    return d.x <= half.x && d.y <= half.y && d.z <= half.z;
}

}  // namespace

void Flock::Reflect(engine::ClassBuilder<Flock>& c) {
    c.Field("speed", &Flock::speed);
}

void Flock::Start() {
    if (FlockManager* manager = myManager.Get())
        speed = engine::GetRandom().Range(manager->minSpeed, manager->maxSpeed);
}

void Flock::TurnTowards(glm::vec3 direction, float dt) {
    FlockManager* manager = myManager.Get();
    // A fraction of the remaining turn, not an angle: rotationSpeed 3 at 0.02 s covers 6% of what
    // is left. Without a manager it is 0 and nothing turns.
    float t = manager ? manager->rotationSpeed * dt : 0.0f;
    transform().SetRotation(glm::slerp(transform().rotation(), LookAlong(direction), t));
}

void Flock::Update() {
    FlockManager* manager = myManager.Get();
    if (!manager) return;
    float dt = engine::GetTime().deltaTime();
    glm::vec3 here = transform().position();
    glm::vec3 centre = manager->transform().position();
    glm::vec3 direction{0.0f};
    engine::RaycastHit hit;
    glm::vec3 forward = transform().forward();
    if (!Inside(here, centre, manager->swimLimits)) {
        turning = true;
        // The box test comes first, so a member outside heads back even with an obstacle ahead.
        direction = centre - here;
    } else if (engine::Physics::Raycast(here, forward, &hit, std::numeric_limits<float>::infinity(),
                                        engine::kDefaultRaycastLayers,
                                        engine::QueryTriggers::Ignore)) {
        turning = true;
        direction = glm::reflect(forward, hit.normal);
    } else {
        turning = false;
    }
    engine::Random& random = engine::GetRandom();
    if (turning) {
        if (direction != glm::vec3(0.0f)) TurnTowards(direction, dt);
    } else {
        // True in roughly one frame out of ten, so how often this happens per second depends on
        // the frame rate.
        if (random.Range(0, 100) < 10) speed = random.Range(manager->minSpeed, manager->maxSpeed);
        if (random.Range(0, 100) < 20) ApplyRules();
    }
    transform().SetPosition(transform().position() + transform().forward() * (speed * dt));
}

// A neighbour exactly neighbourDistance away counts; one exactly 1 unit away is not too close.
void Flock::ApplyRules() {
    FlockManager* manager = myManager.Get();
    if (!manager) return;
    glm::vec3 here = transform().position();
    glm::vec3 centreSum{0.0f};
    glm::vec3 avoid{0.0f};
    // Starts slightly above zero, so a group whose members all stand still yields a small speed
    // rather than none.
    float speedSum = 0.01f;
    int groupSize = 0;
    for (const engine::Handle<engine::GameObject>& handle : manager->allFish) {
        engine::GameObject* other = handle.Get();
        if (!other || other == &gameObject()) continue;
        glm::vec3 there = other->transform().position();
        float d = glm::distance(here, there);
        if (d > manager->neighbourDistance) continue;
        centreSum += there;
        if (d < 1.0f) avoid += here - there;
        if (auto* member = other->GetComponent<Flock>()) speedSum += member->speed;
        ++groupSize;
    }
    if (groupSize == 0) return;
    // Adds the pull to the goal to the mean position; subtracting here again below makes the sum
    // (mean - here) + (goal - here). On one axis, with here 2, mean 4 and goal 10, centre is 12
    // and the direction 10, which is 2 + 8.
    glm::vec3 centre = centreSum / static_cast<float>(groupSize) + (manager->goalPos - here);
    speed = speedSum / static_cast<float>(groupSize);
    glm::vec3 direction = centre + avoid - here;
    if (direction != glm::vec3(0.0f)) TurnTowards(direction, engine::GetTime().deltaTime());
}

}  // namespace game
