#include "game/util/BotGunner.h"
#include "engine/input/input.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/combat/DroneTargetScript.h"
#include "game/combat/ExplosiveBarrelScript.h"
#include "game/combat/TargetScript.h"

namespace game {

namespace {

constexpr int kGunFinger = 0;
constexpr float kReach = 60.0f;        // threats farther than this wait
constexpr float kEdge = 110.0f;        // the crosshair stays 100 pixels inside the screen
constexpr float kStep = 30.0f;         // pixels a frame: the finger stays on the crosshair it drags
constexpr float kLostFinger = 40.0f;   // a finger this far off the crosshair no longer drags it
constexpr float kBarrelGroup = 11.0f;  // enemies this close to a barrel go with its blast
constexpr float kClose = 14.0f;        // enemies this close call for a grenade
constexpr double kGrenadeGap = 4.5;    // the button's own cool-down is 4 seconds

// Where a shot should go: the middle of the object's own collider, else its origin.
glm::vec3 AimPoint(const engine::GameObject& object) {
    if (auto* box = object.GetComponent<engine::BoxCollider>())
        return object.transform().TransformPoint(box->center());
    return object.transform().position();
}

bool Alive(const engine::GameObject& object) {
    if (auto* target = object.GetComponent<TargetScript>())
        return !target->isHit && !target->routineStarted;
    if (auto* barrel = object.GetComponent<ExplosiveBarrelScript>()) return !barrel->explode;
    if (auto* drone = object.GetComponent<DroneTargetScript>())
        return !drone->isHit && !drone->routineStarted && !drone->paidOut;
    return false;
}

bool IsEnemy(const engine::GameObject& object) {
    auto* agent = object.GetComponent<engine::NavMeshAgent>();
    return agent && agent->enabled() && Alive(object);
}

int EnemiesNear(glm::vec3 at, float reach) {
    int count = 0;
    for (engine::GameObject* o : engine::FindObjectsWithTag("Target"))
        if (IsEnemy(*o) && glm::distance(o->transform().position(), at) <= reach) ++count;
    return count;
}

// On screen, in front, within reach, and the first thing a ray from the eye meets.
bool InSight(const engine::Camera& view, const engine::GameObject& object, glm::vec3 from,
             glm::vec2* screen) {
    glm::vec3 aim = AimPoint(object);
    if (glm::distance(aim, from) > kReach) return false;
    glm::vec3 point = view.WorldToScreenPoint(aim);
    glm::vec2 size = engine::GetScreen().size();
    if (point.z <= 0.0f || point.x < kEdge || point.y < kEdge || point.x > size.x - kEdge ||
        point.y > size.y - kEdge)
        return false;
    glm::vec3 eye = view.transform().position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eye, glm::normalize(aim - eye), &hit,
                                  std::numeric_limits<float>::infinity(), engine::kAllLayers,
                                  engine::QueryTriggers::Ignore))
        return false;
    if (&hit.collider->gameObject() != &object) return false;
    *screen = glm::vec2(point);
    return true;
}

}  // namespace

// Enemies and targets, nearest first, unless a barrel stands beside a group of them. Drones
// only pay, and the bot plays for the finish.
engine::GameObject* BotGunner::Choose(const engine::Camera& view, glm::vec3 from) const {
    glm::vec2 screen;
    if (engine::GameObject* kept = target_.Get();
        kept && kept->activeInHierarchy() && Alive(*kept) && InSight(view, *kept, from, &screen))
        return kept;
    engine::GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    auto consider = [&](const char* tag, float rank) {
        for (engine::GameObject* o : engine::FindObjectsWithTag(tag)) {
            if (!Alive(*o)) continue;
            float score = rank + glm::distance(o->transform().position(), from);
            if (std::string_view(tag) == "ExplosiveBarrel" &&
                EnemiesNear(o->transform().position(), kBarrelGroup) < 2)
                continue;
            if (score < bestScore && InSight(view, *o, from, &screen)) {
                best = o;
                bestScore = score;
            }
        }
    };
    consider("ExplosiveBarrel", -1000.0f);
    consider("Target", 0.0f);
    return best;
}

AutomaticGunScriptTarn* BotGunner::Gun() {
    if (!gun_.Get()) gun_ = engine::FindObjectOfType<AutomaticGunScriptTarn>();
    AutomaticGunScriptTarn* gun = gun_.Get();
    return gun && gun->CrossHair.Get() ? gun : nullptr;
}

void BotGunner::Observe() {
    AutomaticGunScriptTarn* gun = Gun();
    engine::Camera* view = engine::Camera::main();
    if (gun && view) Count(*gun, *view);
}

// The crosshair dragged up into the sky, where the shots that holding to build lets off
// meet nothing; true once it is there and the finger is up.
bool BotGunner::Park() {
    AutomaticGunScriptTarn* gun = Gun();
    if (!gun) return true;
    glm::vec2 size = engine::GetScreen().size();
    glm::vec2 sky{size.x * 0.5f, size.y - kEdge};
    if (glm::distance(gun->CrossHair->anchoredPosition, sky) < kStep) {
        Release();
        return true;
    }
    Aim(*gun, sky);
    return false;
}

bool BotGunner::Fight(const engine::GameObject* vehicle, ControlPresser& hands) {
    AutomaticGunScriptTarn* gun = Gun();
    engine::Camera* view = engine::Camera::main();
    engine::PreferenceStore& prefs = engine::GetPrefs();
    bool inZone = prefs.GetInt("IsStart") == 1 && prefs.GetInt("SpawnOn") == 0;
    if (!gun || !view || !vehicle || !inZone) {
        Release();
        return false;
    }
    glm::vec3 from = vehicle->transform().position();
    MaybeGrenade(*gun, from, hands);
    target_ = Choose(*view, from);
    engine::GameObject* target = target_.Get();
    if (!target) {
        Release();
        return false;
    }
    Aim(*gun, glm::vec2(view->WorldToScreenPoint(AimPoint(*target))));
    return true;
}

// The finger goes down on the crosshair and drags it; the crosshair follows a frame later, so
// the finger is steered by where the crosshair will be. A finger that slid off (the crosshair
// stops short of the screen's edges) is lifted and put down on it again.
void BotGunner::Aim(const AutomaticGunScriptTarn& gun, glm::vec2 point) {
    engine::Input& input = engine::GetInput();
    glm::vec2 cross = gun.CrossHair->anchoredPosition;
    if (down_ && glm::distance(finger_, cross) > kLostFinger + kStep) Release();
    if (!down_) {
        finger_ = cross;
        input.InjectTouch(kGunFinger, engine::TouchPhase::Began, finger_);
        down_ = true;
        return;
    }
    glm::vec2 move = point - finger_;
    float length = glm::length(move);
    if (length < 0.5f) return;
    if (length > kStep) move *= kStep / length;
    finger_ += move;
    input.InjectTouch(kGunFinger, engine::TouchPhase::Moved, finger_);
}

// A tap through the injected input, so that a recorded session holds the throw.
void BotGunner::MaybeGrenade(AutomaticGunScriptTarn& gun, glm::vec3 from, ControlPresser& hands) {
    engine::ui::Button* button = gun.reloadGrenade.Get();
    double now = engine::GetTime().time();
    if (!button || !button->interactable || !button->gameObject().activeInHierarchy() ||
        now - lastGrenade_ < kGrenadeGap || EnemiesNear(from, kClose) < 3)
        return;
    if (hands.Tap(*button)) lastGrenade_ = now;
}

// A shot is a new firing time; it hit when the crosshair's ray meets something that can be shot.
void BotGunner::Count(const AutomaticGunScriptTarn& gun, const engine::Camera& view) {
    // A new level's gun starts again from none.
    if (gun.CurrentGranade > thrown_) tally_.grenades += gun.CurrentGranade - thrown_;
    thrown_ = gun.CurrentGranade;
    if (gun.lastFired == lastFired_) return;
    lastFired_ = gun.lastFired;
    ++tally_.shots;
    engine::Ray ray = view.ScreenPointToRay(gun.CrossHair->anchoredPosition);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, &hit,
                                  std::numeric_limits<float>::infinity(), engine::kAllLayers,
                                  engine::QueryTriggers::Ignore))
        return;
    const engine::GameObject& struck = hit.collider->gameObject();
    if (struck.CompareTag("Target") || struck.CompareTag("DroneTarget") ||
        struck.CompareTag("ExplosiveBarrel"))
        ++tally_.hits;
}

bool BotGunner::Release() {
    if (!down_) return false;
    engine::GetInput().InjectTouch(kGunFinger, engine::TouchPhase::Ended, finger_);
    down_ = false;
    return true;
}

BotGunner::Tally BotGunner::TakeTally() {
    Tally taken = tally_;
    tally_ = {};
    return taken;
}

}  // namespace game
