// The player's rifle in the shooting levels. A ray through the on-screen crosshair decides
// each hit at once (enemies and targets, drones, barrels, impact marks on metal); the bullet
// that leaves the muzzle is only a tracer from a pool. Aiming, firing and the grenade button
// wait for the level to start ("IsStart"); the keys work all the time.
#pragma once

#include "engine/physics/collision.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/GunScriptTarn.h"
#include "game/combat/ObjectPool.h"

namespace game {

class AutomaticGunScriptTarn : public GunScriptTarn {
  public:
    static void Reflect(engine::ClassBuilder<AutomaticGunScriptTarn>& c);

    float lastFired = 0.0f;                               // game time of the last shot
    bool isStarted = false;                               // "IsStart" was 1 this frame
    engine::Handle<engine::GameObject> HitPosition;       // where the crosshair ray ends
    engine::Handle<engine::ui::RectTransform> CrossHair;  // its anchored position: screen pixels
    engine::Handle<engine::Camera> camera;    // casts the crosshair ray; none set: the main camera
    engine::Handle<engine::GameObject> temp;  // the last tracer taken
    engine::Handle<ObjectPool> objectPool;    // tracers
    engine::Handle<ObjectPool> ImpactobjectPool;    // impact marks on metal
    engine::Handle<engine::GameObject> Impacttemp;  // the last impact mark taken
    int GrenadeLimit = 3;
    int CurrentGranade = 0;  // grenades thrown with the button; never goes down
    engine::Handle<engine::ui::Button> reloadGrenade;  // the grenade button
    engine::Handle<engine::ui::Text> NoGrenadeText;    // grenades left

    void ThrowGranade();  // the grenade button's operation

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Aim {
        bool hit = false;
        engine::RaycastHit where;
    };
    Aim CrosshairRay();
    void Aiming();
    void Magazine();
    void Fire(const Aim& aim);
    void ShotEffects();
    void Tracer();
    void MarkHit(const Aim& aim);

    engine::Routine GrenadeReload();
    engine::Routine AutoReload();
};

}  // namespace game
