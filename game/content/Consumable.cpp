/*
 * Runs a power-up's sound and effect from start to end. Started plays the looping sound and loads
 * the effect, PlaceEffect attaches it to the collider, Tick counts the time and clears m_Active,
 * and Ended stops what is still running. m_ParticleSpawned carries a looping effect from
 * PlaceEffect to Ended.
 */
#include "game/content/Consumable.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"

namespace game {

void Consumable::Reflect(engine::ClassBuilder<Consumable>& c) {
    c.Field("duration", &Consumable::duration)
        .Field("icon", &Consumable::icon)
        .Field("activatedSound", &Consumable::activatedSound)
        .Field("ActivatedParticleReference", &Consumable::ActivatedParticleReference);
}

bool Consumable::CanBeUsed(CharacterInputController&) {
    return true;
}

// Runs on the controller; the power-up or the controller may be gone once the effect arrives.
engine::Routine Consumable::Started(CharacterInputController& c) {
    // The handles are taken before the wait, and after it neither this nor c is touched until both
    // have been checked.
    engine::Handle<Consumable> self(this);
    engine::Handle<CharacterInputController> owner(&c);
    m_Starting = true;
    m_SinceStart = 0.0f;
    engine::AudioSource* source = c.powerupSource.Get();
    if (activatedSound && source) {
        source->clip = activatedSound;
        source->loop = true;
        source->Play();
    }
    if (ActivatedParticleReference.empty()) {
        m_Starting = false;
        co_return;
    }
    engine::InstantiateOp load = engine::GetLoader().InstantiateAsync(
        ActivatedParticleReference, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    co_await engine::AsyncOp(load);
    engine::GameObject* effect = load->result();
    if (!self || !owner) {
        // With its power-up or controller gone, nothing would release the effect later, so it goes
        // back here.
        if (effect) engine::GetLoader().ReleaseInstance(effect);
        co_return;
    }
    m_Starting = false;
    if (effect) {
        PlaceEffect(*owner, *effect);
    } else {
        engine::Log::Warning(fmt::format("The start effect '{}' of {} did not load",
                                         ActivatedParticleReference, GetConsumableName()));
    }
}

// An effect without a particle system could never be released: it is refused at once.
void Consumable::PlaceEffect(CharacterInputController& c, engine::GameObject& effect) {
    m_ParticleSpawned = effect.GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* system = m_ParticleSpawned.Get();
    if (!system) {
        engine::Log::Warning(fmt::format("The start effect '{}' of {} has no particle system",
                                         ActivatedParticleReference, GetConsumableName()));
        engine::GetLoader().ReleaseInstance(&effect);
        return;
    }
    // A non-looping effect is released by this timer after its duration; a looping one stays until
    // Ended.
    if (!system->looping) c.StartRoutine(TimedRelease(&effect, system->duration));
    if (CharacterCollider* collider = c.characterCollider.Get()) {
        // The position is read before the parent changes and then set as the local one, so it
        // becomes the offset from the collider.
        glm::vec3 offset = effect.transform().position();
        effect.SetParent(&collider->gameObject(), true);
        effect.transform().SetLocalPosition(offset);
    }
}

engine::Routine Consumable::StartedAndThen(CharacterInputController& c,
                                           std::function<void(CharacterInputController&)> then) {
    engine::Handle<Consumable> self(this);
    engine::Handle<CharacterInputController> owner(&c);
    engine::RoutineHandle start = c.StartRoutine(Consumable::Started(c));
    // Without an effect to load, Started has already finished inside StartRoutine and there is
    // nothing to wait for. If m_Starting is still set after a wait, the start did not complete and
    // then() is not called.
    if (m_Starting) co_await start;
    if (!self || !owner || m_Starting) co_return;
    then(*owner);
}

void Consumable::Tick(CharacterInputController&) {
    m_SinceStart += engine::GetTime().deltaTime();
    // With a duration of 10 and ticks of 4 seconds the sum goes 4, 8, 12, so the third tick ends
    // it. A duration of 0 ends on the first tick.
    if (m_SinceStart >= duration) m_Active = false;
}

void Consumable::Ended(CharacterInputController& c) {
    if (engine::ParticleSystem* system = m_ParticleSpawned.Get(); system && system->looping)
        engine::GetLoader().ReleaseInstance(&system->gameObject());
    CharacterCollider* collider = c.characterCollider.Get();
    if (engine::AudioSource* audio = collider ? collider->audio() : nullptr;
        audio && c.powerUpEndSound)
        audio->PlayOneShot(c.powerUpEndSound);
    engine::AudioSource* source = c.powerupSource.Get();
    if (!source) return;
    // The source is shared by the power-ups, so it is stopped only while it still holds this one's
    // clip.
    if (activatedSound && source->clip.key() == activatedSound.key()) source->Stop();
    // The sound passes to a power-up that is still active. With several, the last in the list is
    // heard, as each replaces the clip set before it.
    for (const engine::Handle<Consumable>& handle : c.consumables()) {
        Consumable* other = handle.Get();
        if (other && other->active() && other->activatedSound) {
            source->clip = other->activatedSound;
            source->loop = true;
            source->Play();
        }
    }
}

void Consumable::Release() {
    if (!engine::GetLoader().ReleaseInstance(&gameObject())) engine::Destroy(&gameObject());
}

engine::Routine Consumable::TimedRelease(engine::Handle<engine::GameObject> obj, float time) {
    co_await engine::WaitSeconds{time};
    if (engine::GameObject* o = obj.Get()) engine::GetLoader().ReleaseInstance(o);
}

}  // namespace game
