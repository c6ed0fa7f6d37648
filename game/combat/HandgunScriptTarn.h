// The range's second weapon: a pistol that always aims down its sights, fires a real bullet
// (a body flying from the muzzle, no ray, no hits) and ejects a cartridge case with every
// shot. It needs no level start, never empties its magazine by firing, and throws grenades
// with the G key only, without a limit.
#pragma once

#include "game/combat/GunScriptTarn.h"

namespace game {

class HandgunScriptTarn : public GunScriptTarn {
  public:
    static void Reflect(engine::ClassBuilder<HandgunScriptTarn>& c);
    HandgunScriptTarn();

    float sliderBackTimer = 1.58f;
    bool hasStartedSliderBack = false;
    float nextFire = 0.0f;  // game time from which the next shot may fire
    float bulletForce = 400.0f;

    // Made things are not pooled: bullets and cases go after these many seconds.
    static constexpr float kBulletLifetime = 3.0f;
    static constexpr float kCasingLifetime = 10.0f;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Aiming();
    void Fire();
    void ShotEffects();
    void Projectiles();

    engine::Routine HandgunSliderBackDelay();
};

}  // namespace game
