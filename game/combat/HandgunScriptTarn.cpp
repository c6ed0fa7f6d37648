/*
 * Runs the pistol's frame: aim, shared keys, magazine display, firing, then the shared end of
 * frame. The order matters, because FrameKeys refreshes isReloading and isInspecting before the
 * firing test reads them, while FrameEnd updates isRunning after it, so a shot is judged by the
 * previous frame's running. A shot goes through Fire to the effects and then to the spawned bullet
 * and case, and leaves currentAmmo untouched.
 */
#include "game/combat/HandgunScriptTarn.h"
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/util/InputWrapper.h"

namespace game {

GRIMBLE_COMPONENT(HandgunScriptTarn)

namespace {

// The upper bound is exclusive, so a burst has 1 to 5 sparks.
constexpr int kFewestSparks = 1;
constexpr int kMostSparksExclusive = 6;

}  // namespace

void HandgunScriptTarn::Reflect(engine::ClassBuilder<HandgunScriptTarn>& c) {
    c.Inherit<GunScriptTarn>()
        .Field("sliderBackTimer", &HandgunScriptTarn::sliderBackTimer)
        .Field("bulletForce", &HandgunScriptTarn::bulletForce)
        .Routine("HandgunSliderBackDelay", &HandgunScriptTarn::HandgunSliderBackDelay);
}

HandgunScriptTarn::HandgunScriptTarn() {
    aimFov = 40.0f;
    fireRate = 0.5f;
}

// The base goes first because it takes the animator that Aiming uses.
void HandgunScriptTarn::Awake() {
    GunScriptTarn::Awake();
    Aiming();
}

void HandgunScriptTarn::Update() {
    Aiming();
    // The flag keeps a held button from restarting the sound every frame.
    if (InputWrapper::Input::GetButton("Fire2") && !soundHasPlayed) {
        PlayOn(mainAudioSource, SoundClips.aimSound);
        soundHasPlayed = true;
    }
    FrameKeys();
    engine::Animator* animator = anim.Get();
    if (currentAmmo != 0) {
        Show(currentWeaponText, storedWeaponName);
        outOfAmmo = false;
        if (animator && animator->layerCount() > 1) animator->SetLayerWeight(1, 0.0f);
    }
    double now = engine::GetTime().time();
    if (InputWrapper::Input::GetButton("Fire1") && !outOfAmmo && !isReloading && !isInspecting &&
        !isRunning && now > nextFire) {
        // fireRate is used as seconds between shots: with 0.5, a shot at 12.0 blocks the next
        // until the time is past 12.5.
        nextFire = static_cast<float>(now) + fireRate;
        Fire();
    }
    // FrameEnd must stay on the left of the test: on the right, a running slide timer would skip
    // inspect, holster, reload and walking for its whole wait.
    if (FrameEnd() && !hasStartedSliderBack) {
        hasStartedSliderBack = true;
        StartRoutine(HandgunSliderBackDelay());
    }
    if (animator) animator->SetBool("Run", isRunning);
}

// The pistol is always at the shoulder: the camera eases toward the aiming view.
void HandgunScriptTarn::Aiming() {
    LerpFov(aimFov);
    isAiming = true;
    if (engine::Animator* animator = anim.Get()) animator->SetBool("Aim", true);
}

void HandgunScriptTarn::Fire() {
    ShotEffects();
    Projectiles();
}

// Aiming has set isAiming earlier in the frame, so "Aim Fire" replaces "Fire" on layer 0. Each
// shot gives one muzzle particle and one light; the sparks and the second flash come only when the
// value drawn in FrameKeys is 1.
void HandgunScriptTarn::ShotEffects() {
    engine::Animator* animator = anim.Get();
    if (animator) animator->Play("Fire", 0);
    EmitMuzzle();
    if (engine::AudioSource* shot = shootAudioSource.Get()) {
        shot->clip = SoundClips.shootSound;
        shot->Play();
    }
    StartRoutine(MuzzleFlashLight());
    if (isAiming) {
        if (animator) animator->Play("Aim Fire", 0);
        if (randomMuzzleflashValue != 1) return;
        if (enableSparks) EmitSparks(kFewestSparks, kMostSparksExclusive);
        if (enableMuzzleflash) {
            EmitMuzzle();
            StartRoutine(MuzzleFlashLight());
        }
        return;
    }
    if (animator) animator->Play("Fire", 0);
    EmitMuzzle();
    if (enableSparks) EmitSparks(kFewestSparks, kMostSparksExclusive);
}

void HandgunScriptTarn::Projectiles() {
    if (engine::GameObject* bullet =
            Spawn(templates.bulletTemplate, Spawnpoints.bulletSpawnPoint)) {
        if (auto* body = bullet->GetComponent<engine::Rigidbody>()) {
            // The velocity is set directly, so bulletForce is a speed, 400 units a second by
            // default, whatever the body's mass.
            body->SetVelocity(bullet->transform().forward() * bulletForce);
        }
        engine::Destroy(bullet, kBulletLifetime);
    }
    if (engine::GameObject* casing =
            Spawn(templates.casingTemplate, Spawnpoints.casingSpawnPoint)) {
        engine::Destroy(casing, kCasingLifetime);
    }
}

// Clearing hasStartedSliderBack last lets a later reload start a new wait; reloads during this one
// start none.
engine::Routine HandgunScriptTarn::HandgunSliderBackDelay() {
    co_await engine::WaitSeconds{sliderBackTimer};
    if (engine::Animator* animator = anim.Get()) {
        animator->SetBool("Out Of Ammo Slider", false);
        if (animator->layerCount() > 1) animator->SetLayerWeight(1, 0.0f);
    }
    hasStartedSliderBack = false;
}

}  // namespace game
