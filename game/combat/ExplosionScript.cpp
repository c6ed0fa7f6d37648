/*
 * Lets an explosion run its course: Start launches two independent timers, one for the light and
 * one for the object's life, and plays a clip.
 */
#include "game/combat/ExplosionScript.h"

#include "engine/core/engine.h"
#include "game/combat/Blast.h"

namespace game {

GRIMBLE_COMPONENT(ExplosionScript)

void ExplosionScript::Reflect(engine::ClassBuilder<ExplosionScript>& c) {
    c.Field("despawnTime", &ExplosionScript::despawnTime)
        .Field("lightDuration", &ExplosionScript::lightDuration)
        .Field("lightFlash", &ExplosionScript::lightFlash)
        .Field("explosionSounds", &ExplosionScript::explosionSounds)
        .Field("audioSource", &ExplosionScript::audioSource);
}

void ExplosionScript::Start() {
    StartRoutine(DestroyTimer());
    StartRoutine(LightFlash());
    PlayRandomClip(audioSource.Get(), explosionSounds);
}

engine::Routine ExplosionScript::DestroyTimer() {
    co_await engine::WaitSeconds{despawnTime};
    // Sets the scale to 1 whatever it was, so a scale picked with the weapon's number keys ends
    // here too.
    engine::GetTime().SetTimeScale(1.0f);
    engine::Destroy(&gameObject());
}

engine::Routine ExplosionScript::LightFlash() {
    if (engine::Light* light = lightFlash.Get()) light->SetEnabled(true);
    co_await engine::WaitSeconds{lightDuration};
    // Looked up again because the light may have gone during the wait.
    if (engine::Light* light = lightFlash.Get()) light->SetEnabled(false);
}

}  // namespace game
