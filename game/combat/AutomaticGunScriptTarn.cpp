/*
 * Runs each frame of the rifle in a fixed order: the crosshair ray is cast, then aiming, keys and
 * magazine state are brought up to date, and only after that may a shot go off with that ray's
 * result. A shot spends a round, plays its effects, sends out a pooled tracer and marks what the
 * ray struck. Targets, drones and barrels just get a flag set on them. Grenades come in apart from
 * this, through the button's operation and its cooldown routine.
 */
#include "game/combat/AutomaticGunScriptTarn.h"
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/combat/DroneTargetScript.h"
#include "game/combat/ExplosiveBarrelScript.h"
#include "game/combat/TargetScript.h"
#include "game/services/Vibration.h"
#include "game/util/InputWrapper.h"

namespace game {

GRIMBLE_COMPONENT(AutomaticGunScriptTarn)

namespace {

constexpr float kMissDistance = 1000.0f;  // a ray that hits nothing leaves the marker this far
constexpr float kGrenadeCooldown = 4.0f;

// The mouse button on the desktop, a finger on the phone.
bool PrimaryPointerHeld() {
    return InputWrapper::Input::GetMouseButton(0) || InputWrapper::Input::touchCount() > 0;
}

}  // namespace

void AutomaticGunScriptTarn::Reflect(engine::ClassBuilder<AutomaticGunScriptTarn>& c) {
    c.Inherit<GunScriptTarn>()
        .Field("HitPosition", &AutomaticGunScriptTarn::HitPosition)
        .Field("CrossHair", &AutomaticGunScriptTarn::CrossHair)
        .Field("camera", &AutomaticGunScriptTarn::camera)
        .Field("objectPool", &AutomaticGunScriptTarn::objectPool)
        .Field("ImpactobjectPool", &AutomaticGunScriptTarn::ImpactobjectPool)
        .Field("reloadGrenade", &AutomaticGunScriptTarn::reloadGrenade)
        .Field("NoGrenadeText", &AutomaticGunScriptTarn::NoGrenadeText)
        .Operation("ThrowGranade", &AutomaticGunScriptTarn::ThrowGranade)
        .Routine("GrenadeReload", &AutomaticGunScriptTarn::GrenadeReload)
        .Routine("AutoReload", &AutomaticGunScriptTarn::AutoReload);
}

void AutomaticGunScriptTarn::Start() {
    GrenadeLimit = 3;
    GunScriptTarn::Start();
}

void AutomaticGunScriptTarn::Update() {
    // Cast on each frame, even before the level starts, so the marker keeps following the
    // crosshair while shooting is still off.
    const Aim aim = CrosshairRay();
    isStarted = engine::GetPrefs().GetInt("IsStart") == 1;
    if (isStarted) Aiming();
    FrameKeys();
    // Has to come before the firing test, which reads the outOfAmmo flag set here. The other way
    // round, the frame after the last round could still fire and take currentAmmo below zero.
    Magazine();
    if (isStarted) {
        if (engine::ui::Button* button = reloadGrenade.Get()) button->gameObject().SetActive(true);
        double sinceShot = engine::GetTime().time() - lastFired;
        // fireRate counts shots per second: at 10, more than 0.1 s must have passed since the last
        // shot. A frame lets out one shot at the most, so the frame rate also caps the rate of
        // fire.
        if (PrimaryPointerHeld() && !outOfAmmo && !isReloading && !isInspecting && !isRunning &&
            sinceShot > 1.0 / fireRate) {
            Fire(aim);
        }
    }
    FrameEnd();
}

AutomaticGunScriptTarn::Aim AutomaticGunScriptTarn::CrosshairRay() {
    Aim aim;
    engine::Camera* view = camera.Get() ? camera.Get() : engine::Camera::main();
    engine::ui::RectTransform* cross = CrossHair.Get();
    // Without a camera or a crosshair the aim stays a miss: the gun still fires and spends rounds,
    // but marks nothing.
    if (!view || !cross) return aim;
    engine::Ray ray = view->ScreenPointToRay(cross->anchoredPosition);
    engine::GameObject* marker = HitPosition.Get();
    // Placed for a miss first; a hit moves the marker on to the struck point below. MarkHit reads
    // the marker again later in the same frame.
    if (marker) marker->transform().SetPosition(ray.GetPoint(kMissDistance));
    // Trigger volumes (no-build zones, the enemies' course triggers) would swallow every shot.
    aim.hit = engine::Physics::Raycast(ray.origin, ray.direction, &aim.where,
                                       std::numeric_limits<float>::infinity(), engine::kAllLayers,
                                       engine::QueryTriggers::Ignore);
    if (aim.hit && marker) marker->transform().SetPosition(aim.where.point);
    return aim;
}

void AutomaticGunScriptTarn::Aiming() {
    engine::Animator* animator = anim.Get();
    if (InputWrapper::Input::GetButton("Fire2") && !isReloading && !isRunning && !isInspecting) {
        isAiming = true;
        if (animator) animator->SetBool("Aim", true);
        LerpFov(aimFov);
        // soundHasPlayed lets the aim sound play once for each time the gun is raised. It is
        // cleared below as soon as the button is released or a reload, a run or an inspection
        // breaks the aim.
        if (!soundHasPlayed) {
            PlayOn(mainAudioSource, SoundClips.aimSound);
            soundHasPlayed = true;
        }
        return;
    }
    LerpFov(defaultFov);
    isAiming = false;
    if (animator) animator->SetBool("Aim", false);
    soundHasPlayed = false;
}

void AutomaticGunScriptTarn::Magazine() {
    if (currentAmmo != 0) {
        Show(currentWeaponText, storedWeaponName);
        outOfAmmo = false;
        return;
    }
    Show(currentWeaponText, kOutOfAmmo);
    outOfAmmo = true;
    if (autoReload && !isReloading) StartRoutine(AutoReload());
}

void AutomaticGunScriptTarn::Fire(const Aim& aim) {
    lastFired = static_cast<float>(engine::GetTime().time());
    currentAmmo -= 1;
    if (engine::AudioSource* shot = shootAudioSource.Get()) {
        shot->clip = SoundClips.shootSound;
        shot->Play();
    }
    ShotEffects();
    Tracer();
    if (aim.hit) MarkHit(aim);
}

// With randomMuzzleflash off, an aimed shot emits the muzzle particles whatever enableMuzzleflash
// says, but without the light; a shot from the hip needs enableMuzzleflash and gets both. With it
// on, effects appear only while randomMuzzleflashValue is 1, and aiming makes no difference to
// them.
void AutomaticGunScriptTarn::ShotEffects() {
    engine::Animator* animator = anim.Get();
    if (animator) animator->Play(isAiming ? "Aim Fire" : "Fire", 0);
    if (!randomMuzzleflash) {
        if (isAiming) {
            EmitMuzzle();
        } else if (enableMuzzleflash) {
            EmitMuzzle();
            StartRoutine(MuzzleFlashLight());
        }
        return;
    }
    if (randomMuzzleflashValue != 1) return;
    if (enableSparks) EmitSparks(minSparkEmission, maxSparkEmission);
    if (enableMuzzleflash) {
        EmitMuzzle();
        StartRoutine(MuzzleFlashLight());
    }
}

void AutomaticGunScriptTarn::Tracer() {
    ObjectPool* pool = objectPool.Get();
    engine::GameObject* tracer = pool ? pool->GetPooledObject() : nullptr;
    engine::GameObject* muzzle = Spawnpoints.bulletSpawnPoint.Get();
    // Getting no tracer costs only the visible bullet, as the ray has already decided the hit.
    if (!tracer) return;
    temp = tracer;
    tracer->SetActive(true);
    if (muzzle) {
        tracer->transform().SetPositionAndRotation(muzzle->transform().position(),
                                                   muzzle->transform().rotation());
    }
}

void AutomaticGunScriptTarn::MarkHit(const Aim& aim) {
    engine::GameObject& struck = aim.where.collider->gameObject();
    if (struck.CompareTag("Metal")) {
        ObjectPool* pool = ImpactobjectPool.Get();
        engine::GameObject* mark = pool ? pool->GetPooledObject() : nullptr;
        engine::GameObject* marker = HitPosition.Get();
        if (mark) {
            Impacttemp = mark;
            mark->SetActive(true);
            // CrosshairRay has put the marker on the struck point, so both choices name the same
            // place; the second serves a gun that has no marker.
            glm::vec3 at = marker ? marker->transform().position() : aim.where.point;
            mark->transform().SetPosition(at);
            // The mark faces straight up, however the struck surface lies. The up hint is the z
            // axis because the y axis would run parallel to the view direction and leave the roll
            // undefined.
            mark->transform().LookAt(at + glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, 0.0f, 1.0f});
        }
    }
    if (struck.CompareTag("Target")) {
        if (auto* target = struck.GetComponent<TargetScript>()) target->isHit = true;
        if (engine::GetPrefs().GetInt("Vibration") == 1) Vibration::Vibrate(20);
    }
    if (struck.CompareTag("DroneTarget")) {
        // The drone polls this flag in its own Update, so the fall and the coins follow from there
        // and not within this call.
        if (auto* drone = struck.GetComponent<DroneTargetScript>()) drone->isHit = true;
    }
    if (struck.CompareTag("ExplosiveBarrel")) {
        if (auto* barrel = struck.GetComponent<ExplosiveBarrelScript>()) barrel->explode = true;
    }
}

void AutomaticGunScriptTarn::ThrowGranade() {
    engine::ui::Button* button = reloadGrenade.Get();
    // With a limit of 3, three throws take the text through 2, 1 and 0; a further press finds the
    // count at the limit and only switches the button off.
    if (CurrentGranade >= GrenadeLimit) {
        if (button) button->SetInteractable(false);
        return;
    }
    CurrentGranade += 1;
    Show(NoGrenadeText, std::to_string(GrenadeLimit - CurrentGranade));
    StartRoutine(GrenadeReload());
    if (!isInspecting) {
        StartRoutine(GrenadeSpawnDelay());
        if (engine::Animator* animator = anim.Get()) animator->Play("GrenadeThrow", 0);
    }
}

engine::Routine AutomaticGunScriptTarn::GrenadeReload() {
    co_await engine::WaitSeconds{kGrenadeCooldown};
    if (engine::ui::Button* button = reloadGrenade.Get()) button->SetInteractable(true);
    // Brings back normal speed whatever slowed the game in the meantime, BlastSlowMotion included.
    engine::GetTime().SetTimeScale(1.0f);
}

// Step 8 starts one of these on every frame of the delay, as the reload animation only
// begins when the first of them ends; each refills the magazine when it ends.
engine::Routine AutomaticGunScriptTarn::AutoReload() {
    co_await engine::WaitSeconds{autoReloadDelay};
    // The first of the overlapping routines to end clears outOfAmmo, so the later ones skip
    // EmptyReload unless the magazine has run dry again.
    if (outOfAmmo) EmptyReload();
    outOfAmmo = false;
    currentAmmo = ammo;
}

}  // namespace game
