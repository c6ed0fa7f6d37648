/*
 * Scales the look from a fraction of its own size to full size whenever the component is enabled,
 * and plays a sound on the first update. Awake must record the look's scale before OnEnable
 * shrinks it, as later sizes are multiples of own_.
 */
#include "game/util/PopIn.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/util/ReducedMotion.h"

namespace game {

GRIMBLE_COMPONENT(PopIn)

// An ease that passes full size by a tenth and settles back.
float PopIn::ScaleAt(float t, float from) {
    t = std::clamp(t, 0.0f, 1.0f);
    float overshoot = 1.7f;
    float u = t - 1.0f;
    // At t = 0 this gives 0 and at t = 1 it gives 1, peaking near 1.1 at t = 0.58; with from at
    // 0.55 the largest scale is about 1.045.
    float eased = 1.0f + u * u * ((overshoot + 1.0f) * u + overshoot);
    return from + (1.0f - from) * eased;
}

void PopIn::Awake() {
    if (engine::GameObject* target = look.Get()) own_ = target->transform().localScale();
}

void PopIn::OnEnable() {
    fresh_ = true;
    age_ = ReducedMotion() ? -1.0f : 0.0f;
    if (engine::GameObject* target = look.Get())
        target->transform().SetLocalScale(own_ * (age_ < 0.0f ? 1.0f : ScaleAt(0.0f, from)));
}

void PopIn::OnDisable() {
    fresh_ = false;
    age_ = -1.0f;
    // Restores full size in case the pop was cut short.
    if (engine::GameObject* target = look.Get()) target->transform().SetLocalScale(own_);
}

void PopIn::Update() {
    if (fresh_) {
        fresh_ = false;
        // Comes before the age_ test, so the sound plays under reduced motion too.
        if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
    }
    if (age_ < 0.0f) return;
    engine::GameObject* target = look.Get();
    if (!target) return;
    age_ += engine::GetTime().deltaTime();
    float t = duration > 0.0f ? age_ / duration : 1.0f;
    target->transform().SetLocalScale(own_ * ScaleAt(t, from));
    if (t >= 1.0f) age_ = -1.0f;
}

}  // namespace game
