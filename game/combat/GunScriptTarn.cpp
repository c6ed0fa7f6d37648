/*
 * Holds the behaviour weapons share: sway, keys, animation flags, reloading, sounds and effects.
 * FrameKeys and FrameEnd are two halves of a frame, with FrameKeys first: it refreshes isReloading
 * and isInspecting from the animator, and FrameEnd tests them before a reload. Delayed effects run
 * as routines, and many scene parts are reached through handles that are checked before use, so a
 * weapon lacking a light, a label or an animator still works.
 */
#include "game/combat/GunScriptTarn.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace game {

void GunScriptTarn::Reflect(engine::ClassBuilder<GunScriptTarn>& c) {
    c.Field("gunCamera", &GunScriptTarn::gunCamera)
        .Field("fovSpeed", &GunScriptTarn::fovSpeed)
        .Field("defaultFov", &GunScriptTarn::defaultFov)
        .Field("aimFov", &GunScriptTarn::aimFov)
        .Field("weaponName", &GunScriptTarn::weaponName)
        .Field("weaponSway", &GunScriptTarn::weaponSway)
        .Field("swayAmount", &GunScriptTarn::swayAmount)
        .Field("maxSwayAmount", &GunScriptTarn::maxSwayAmount)
        .Field("swaySmoothValue", &GunScriptTarn::swaySmoothValue)
        .Field("fireRate", &GunScriptTarn::fireRate)
        .Field("autoReload", &GunScriptTarn::autoReload)
        .Field("autoReloadDelay", &GunScriptTarn::autoReloadDelay)
        .Field("ammo", &GunScriptTarn::ammo)
        .Field("showBulletInMagDelay", &GunScriptTarn::showBulletInMagDelay)
        .Field("bulletInMagRenderer", &GunScriptTarn::bulletInMagRenderer)
        .Field("grenadeSpawnDelay", &GunScriptTarn::grenadeSpawnDelay)
        .Field("randomMuzzleflash", &GunScriptTarn::randomMuzzleflash)
        .Field("minRandomValue", &GunScriptTarn::minRandomValue)
        .Field("maxRandomValue", &GunScriptTarn::maxRandomValue)
        .Field("enableMuzzleflash", &GunScriptTarn::enableMuzzleflash)
        .Field("muzzleParticles", &GunScriptTarn::muzzleParticles)
        .Field("enableSparks", &GunScriptTarn::enableSparks)
        .Field("sparkParticles", &GunScriptTarn::sparkParticles)
        .Field("minSparkEmission", &GunScriptTarn::minSparkEmission)
        .Field("maxSparkEmission", &GunScriptTarn::maxSparkEmission)
        .Field("muzzleflashLight", &GunScriptTarn::muzzleflashLight)
        .Field("lightDuration", &GunScriptTarn::lightDuration)
        .Field("mainAudioSource", &GunScriptTarn::mainAudioSource)
        .Field("shootAudioSource", &GunScriptTarn::shootAudioSource)
        .Field("timescaleText", &GunScriptTarn::timescaleText)
        .Field("currentWeaponText", &GunScriptTarn::currentWeaponText)
        .Field("currentAmmoText", &GunScriptTarn::currentAmmoText)
        .Field("totalAmmoText", &GunScriptTarn::totalAmmoText)
        .Field("templates", &GunScriptTarn::templates)
        .Field("Spawnpoints", &GunScriptTarn::Spawnpoints)
        .Field("SoundClips", &GunScriptTarn::SoundClips)
        .Routine("GrenadeSpawnDelay", &GunScriptTarn::GrenadeSpawnDelay)
        .Routine("ShowBulletInMag", &GunScriptTarn::ShowBulletInMag)
        .Routine("MuzzleFlashLight", &GunScriptTarn::MuzzleFlashLight);
}

void GunScriptTarn::Awake() {
    anim = GetComponent<engine::Animator>();
    // A weapon begins with a full magazine, and the flash light starts dark until MuzzleFlashLight
    // switches it on.
    currentAmmo = ammo;
    if (engine::Light* light = muzzleflashLight.Get()) light->SetEnabled(false);
}

void GunScriptTarn::Start() {
    storedWeaponName = weaponName;
    Show(currentWeaponText, weaponName);
    Show(totalAmmoText, std::to_string(ammo));
    // The sway in LateUpdate settles around this position, so it has to be taken before any sway
    // has moved the model.
    initialSwayPosition = transform().localPosition();
    // The shot clip is put on its own source once; PlayOn's calls here go to mainAudioSource and
    // do not replace it.
    if (engine::AudioSource* shot = shootAudioSource.Get()) shot->clip = SoundClips.shootSound;
}

void GunScriptTarn::OnEnable() {
    // Before Start has run this is skipped, as Start writes the total itself. Later it restores
    // this weapon's total when it is taken out again.
    if (started()) Show(totalAmmoText, std::to_string(ammo));
}

// The model trails the pointer a little and settles back where it rests.
void GunScriptTarn::LateUpdate() {
    if (!weaponSway) return;
    const engine::Input& input = engine::GetInput();
    // The minus sign moves the model against the pointer. With swayAmount 0.02, a limit of 0.06
    // and an axis value of 5, -0.1 is clamped to -0.06. maxSwayAmount must not be negative.
    float x = std::clamp(-input.GetAxis("Mouse X") * swayAmount, -maxSwayAmount, maxSwayAmount);
    float y = std::clamp(-input.GetAxis("Mouse Y") * swayAmount, -maxSwayAmount, maxSwayAmount);
    // Limited to 1 so a long frame lands on the target instead of overshooting it.
    float t = std::clamp(engine::GetTime().deltaTime() * swaySmoothValue, 0.0f, 1.0f);
    glm::vec3 rest = initialSwayPosition + glm::vec3(x, y, 0.0f);
    transform().SetLocalPosition(glm::mix(transform().localPosition(), rest, t));
}

void GunScriptTarn::FrameKeys() {
    if (randomMuzzleflash) {
        randomMuzzleflashValue = engine::GetRandom().Range(minRandomValue, maxRandomValue);
    }
    TimescaleKeys();
    Show(currentAmmoText, std::to_string(currentAmmo));
    // Has to come before KnifeAndGrenadeKeys, which ignores its keys while isInspecting is set.
    ReadAnimationState();
    KnifeAndGrenadeKeys();
}

bool GunScriptTarn::FrameEnd() {
    const engine::Input& input = engine::GetInput();
    if (input.GetKeyDown(engine::Key::T)) {
        if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Inspect");
    }
    HolsterKey();
    // The flags are those read in FrameKeys, so a reload in progress cannot be restarted, nor an
    // inspection cut short by one.
    bool reload = input.GetKeyDown(engine::Key::R) && !isReloading && !isInspecting;
    if (reload) Reload();
    WalkAndRun();
    // Tells the caller whether a reload began in this call.
    return reload;
}

void GunScriptTarn::ReadAnimationState() {
    engine::Animator* animator = anim.Get();
    const std::string state = animator ? animator->CurrentStateName(0) : std::string();
    // The flags follow the state names on layer 0, so renaming a state in the animator breaks
    // them. Without an animator the name is empty and both are false.
    isReloading = state == "Reload Out Of Ammo" || state == "Reload Ammo Left";
    isInspecting = state == "Inspect";
}

void GunScriptTarn::TimescaleKeys() {
    struct Step {
        engine::Key key;
        float scale;
        const char* label;
    };
    static constexpr std::array<Step, 5> kSteps{{{engine::Key::Digit1, 1.0f, "1.0"},
                                                 {engine::Key::Digit2, 0.5f, "0.5"},
                                                 {engine::Key::Digit3, 0.25f, "0.25"},
                                                 {engine::Key::Digit4, 0.1f, "0.1"},
                                                 {engine::Key::Digit5, 0.0f, "0.0"}}};
    const engine::Input& input = engine::GetInput();
    for (const Step& step : kSteps) {
        // No early exit: if two of the keys go down in one frame, the later entry in the table
        // wins.
        if (!input.GetKeyDown(step.key)) continue;
        engine::GetTime().SetTimeScale(step.scale);
        Show(timescaleText, step.label);
    }
}

void GunScriptTarn::KnifeAndGrenadeKeys() {
    if (isInspecting) return;
    const engine::Input& input = engine::GetInput();
    engine::Animator* animator = anim.Get();
    if (input.GetKeyDown(engine::Key::Q) && animator) animator->Play("Knife Attack 1", 0);
    if (input.GetKeyDown(engine::Key::F) && animator) animator->Play("Knife Attack 2", 0);
    if (input.GetKeyDown(engine::Key::G)) {
        // The throw animation starts now, while the grenade itself appears only after
        // grenadeSpawnDelay.
        StartRoutine(GrenadeSpawnDelay());
        if (animator) animator->Play("GrenadeThrow", 0);
    }
}

void GunScriptTarn::HolsterKey() {
    if (engine::GetInput().GetKeyDown(engine::Key::E)) {
        // hasBeenHolstered holds the state after the last press, so each press flips it: false
        // gives holstered true, and the next press gives false.
        holstered = !hasBeenHolstered;
        PlayOn(mainAudioSource, holstered ? SoundClips.holsterSound : SoundClips.takeOutSound);
        hasBeenHolstered = holstered;
    }
    // Sent on every call, not just on a press, so the animator keeps matching the flag.
    if (engine::Animator* animator = anim.Get()) animator->SetBool("Holster", holstered);
}

void GunScriptTarn::Reload() {
    // Must be tested before it is cleared below, since it picks the animation, the sound and the
    // handling of the top cartridge.
    if (outOfAmmo) {
        EmptyReload();
    } else {
        if (engine::Animator* animator = anim.Get()) animator->Play("Reload Ammo Left", 0);
        PlayOn(mainAudioSource, SoundClips.reloadSoundAmmoLeft);
        if (engine::MeshRenderer* topCartridge = bulletInMagRenderer.Get()) {
            topCartridge->SetEnabled(true);
        }
    }
    outOfAmmo = false;
    // The count is full at once, not when the animation ends; code that must hold fire meanwhile
    // has to look at isReloading. Rounds left in the magazine are not added: with ammo 30 and 7
    // left, the result is 30.
    currentAmmo = ammo;
}

void GunScriptTarn::EmptyReload() {
    if (engine::Animator* animator = anim.Get()) animator->Play("Reload Out Of Ammo", 0);
    PlayOn(mainAudioSource, SoundClips.reloadSoundOutOfAmmo);
    if (engine::MeshRenderer* topCartridge = bulletInMagRenderer.Get()) {
        // Hidden while the empty magazine is shown; ShowBulletInMag brings it back after its
        // delay. The other kind of reload shows it immediately.
        topCartridge->SetEnabled(false);
        StartRoutine(ShowBulletInMag());
    }
}

void GunScriptTarn::WalkAndRun() {
    const engine::Input& input = engine::GetInput();
    bool moving = input.GetKey(engine::Key::W) || input.GetKey(engine::Key::A) ||
                  input.GetKey(engine::Key::S) || input.GetKey(engine::Key::D);
    // Uses isRunning from the previous call, as it is updated on the next line. When W and Shift
    // go down together, Walk is true for one frame and false from the next.
    if (engine::Animator* animator = anim.Get()) animator->SetBool("Walk", moving && !isRunning);
    isRunning = input.GetKey(engine::Key::W) && input.GetKey(engine::Key::LeftShift);
}

void GunScriptTarn::LerpFov(float target) {
    engine::Camera* camera = gunCamera.Get();
    if (!camera) return;
    // Moves a share of the remaining distance each frame, so the zoom slows as it nears the
    // target. With fovSpeed 15 and a frame of 0.02 s, t is 0.3, and a view of 40 heading for 20
    // goes to 34.
    float t = fovSpeed * engine::GetTime().deltaTime();
    camera->fieldOfView = glm::mix(camera->fieldOfView, target, std::clamp(t, 0.0f, 1.0f));
}

void GunScriptTarn::PlayOn(engine::Handle<engine::AudioSource>& source,
                           const engine::AssetRef<engine::AudioClip>& clip) {
    engine::AudioSource* player = source.Get();
    // Without a source or a clip nothing changes, and a sound already playing goes on.
    if (!player || !clip) return;
    player->clip = clip;
    player->Play();
}

void GunScriptTarn::EmitMuzzle() {
    if (engine::ParticleSystem* flash = muzzleParticles.Get()) flash->Emit(1);
}

void GunScriptTarn::EmitSparks(int minCount, int maxCount) {
    // The count is drawn even when there is no spark system to emit it.
    int count = engine::GetRandom().Range(minCount, maxCount);
    if (engine::ParticleSystem* sparks = sparkParticles.Get()) sparks->Emit(count);
}

void GunScriptTarn::Show(engine::Handle<engine::ui::Text>& text, std::string value) {
    if (engine::ui::Text* label = text.Get()) label->SetText(std::move(value));
}

engine::GameObject* GunScriptTarn::Spawn(const engine::AssetRef<engine::Template>& what,
                                         const engine::Handle<engine::GameObject>& at) {
    const engine::Template* made = what.Get();
    engine::GameObject* point = at.Get();
    // Callers must expect null: a missing template or spawn point costs a warning and the object,
    // nothing more.
    if (!made || !point) {
        engine::Log::Warning("The weapon has no template or spawn point for what it throws");
        return nullptr;
    }
    return engine::Instantiate(*made, point->transform().position(), point->transform().rotation());
}

engine::Routine GunScriptTarn::GrenadeSpawnDelay() {
    co_await engine::WaitSeconds{grenadeSpawnDelay};
    // The spawn point is read after the wait, so the grenade leaves from where the hand is then,
    // not where it was at the key press.
    Spawn(templates.grenadeTemplate, Spawnpoints.grenadeSpawnPoint);
}

engine::Routine GunScriptTarn::ShowBulletInMag() {
    co_await engine::WaitSeconds{showBulletInMagDelay};
    // Looked up after the wait, since the renderer may have gone in the meantime.
    if (engine::MeshRenderer* topCartridge = bulletInMagRenderer.Get()) {
        topCartridge->SetEnabled(true);
    }
}

engine::Routine GunScriptTarn::MuzzleFlashLight() {
    engine::Light* light = muzzleflashLight.Get();
    if (!light) co_return;
    light->SetEnabled(true);
    co_await engine::WaitSeconds{lightDuration};
    // The pointer from before the wait may be stale, so the handle is asked again. Overlapping
    // flashes each switch the light off at their own end, so an earlier one can darken a later
    // one.
    if (engine::Light* still = muzzleflashLight.Get()) still->SetEnabled(false);
}

}  // namespace game
