/*
 * Provides the side effects of a blast: the buzz, the slowed game time, a random sound and the
 * explosion effect on the ground beneath. BlastSlowMotion sets no end to the slowdown, so a later
 * step has to restore normal speed; LeaveExplosion schedules that itself only when it makes no
 * effect.
 */
#include "game/combat/Blast.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/combat/ExplosionScript.h"
#include "game/content/CoroutineHandler.h"
#include "game/services/Vibration.h"

namespace game {

namespace {

constexpr int64_t kBuzzMilliseconds = 20;

engine::Routine NormalSpeedAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    engine::GetTime().SetTimeScale(1.0f);
}

// Reads the lifetime off the template's prototype without making an instance; a missing effect or
// script gives ExplosionScript's own default.
float DespawnTimeOf(const engine::AssetRef<engine::Template>& effect) {
    engine::GameObject* prototype = effect ? effect->prototype() : nullptr;
    ExplosionScript* script = prototype ? prototype->GetComponent<ExplosionScript>() : nullptr;
    return script ? script->despawnTime : ExplosionScript().despawnTime;
}

// The shortest turn from +z to the normal, which takes unit vectors: on flat ground, with normal
// (0, 1, 0), a quarter turn about the x axis.
glm::quat ForwardAlong(glm::vec3 normal) {
    return glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::normalize(normal));
}

}  // namespace

void BlastSlowMotion() {
    if (engine::GetPrefs().GetInt("Vibration") == 1) Vibration::Vibrate(kBuzzMilliseconds);
    engine::GetTime().SetTimeScale(kBlastTimeScale);
}

void PlayRandomClip(engine::AudioSource* source,
                    const std::vector<engine::AssetRef<engine::AudioClip>>& clips) {
    if (!source || clips.empty()) return;
    int index = engine::GetRandom().Range(0, static_cast<int>(clips.size()));
    if (clips[index]) source->PlayOneShot(clips[index]);
}

// Trigger volumes are not ground: a blast over a no-build zone still finds the road.
void LeaveExplosion(const engine::AssetRef<engine::Template>& effect, glm::vec3 at) {
    engine::RaycastHit hit;
    bool ground =
        engine::Physics::Raycast(at, {0.0f, -1.0f, 0.0f}, &hit, kGroundReach,
                                 engine::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
    if (ground && effect) {
        engine::Instantiate(*effect, hit.point, ForwardAlong(hit.normal));
        return;
    }
    CoroutineHandler::StartStaticCoroutine(NormalSpeedAfter(DespawnTimeOf(effect)));
}

}  // namespace game
