// What the player's two weapons share: the first-person model with its animator, the gun
// camera that zooms when aiming, the magazine, the muzzle effects, the sounds, the texts of
// the combat display, and the keys that act whatever the level's state (knife attacks, the
// grenade key, inspect, holster, reload, walk and run, the time scale). Each weapon's frame step
// is its own aiming, then the shared keys and display (FrameKeys), its own magazine and firing,
// then the shared inspect, holster, reload and walking (FrameEnd); the sway after all updates
// is common.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"

namespace game {

// The object templates a weapon makes things from.
struct GunTemplates {
    static void Reflect(engine::RecordBuilder<GunTemplates>& r) {
        r.Field("grenadeTemplate", &GunTemplates::grenadeTemplate)
            .Field("bulletTemplate", &GunTemplates::bulletTemplate)
            .Field("casingTemplate", &GunTemplates::casingTemplate);
    }
    engine::AssetRef<engine::Template> grenadeTemplate;
    engine::AssetRef<engine::Template> bulletTemplate;  // the handgun's bullets
    engine::AssetRef<engine::Template> casingTemplate;  // the handgun's cartridge cases
};

// Where things leave the weapon: scene objects whose position and rotation are used.
struct GunSpawnpoints {
    static void Reflect(engine::RecordBuilder<GunSpawnpoints>& r) {
        r.Field("bulletSpawnPoint", &GunSpawnpoints::bulletSpawnPoint)
            .Field("grenadeSpawnPoint", &GunSpawnpoints::grenadeSpawnPoint)
            .Field("casingSpawnPoint", &GunSpawnpoints::casingSpawnPoint);
    }
    engine::Handle<engine::GameObject> bulletSpawnPoint;
    engine::Handle<engine::GameObject> grenadeSpawnPoint;
    engine::Handle<engine::GameObject> casingSpawnPoint;  // the handgun's ejection port
};

struct GunSoundClips {
    static void Reflect(engine::RecordBuilder<GunSoundClips>& r) {
        r.Field("shootSound", &GunSoundClips::shootSound)
            .Field("takeOutSound", &GunSoundClips::takeOutSound)
            .Field("holsterSound", &GunSoundClips::holsterSound)
            .Field("reloadSoundOutOfAmmo", &GunSoundClips::reloadSoundOutOfAmmo)
            .Field("reloadSoundAmmoLeft", &GunSoundClips::reloadSoundAmmoLeft)
            .Field("aimSound", &GunSoundClips::aimSound);
    }
    engine::AssetRef<engine::AudioClip> shootSound;
    engine::AssetRef<engine::AudioClip> takeOutSound;
    engine::AssetRef<engine::AudioClip> holsterSound;
    engine::AssetRef<engine::AudioClip> reloadSoundOutOfAmmo;
    engine::AssetRef<engine::AudioClip> reloadSoundAmmoLeft;
    engine::AssetRef<engine::AudioClip> aimSound;
};

class GunScriptTarn : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<GunScriptTarn>& c);

    engine::Handle<engine::Animator> anim;  // own component, taken at creation
    engine::Handle<engine::Camera> gunCamera;
    float fovSpeed = 15.0f;
    float defaultFov = 40.0f;
    float aimFov = 25.0f;
    std::string weaponName;
    std::string storedWeaponName;  // weaponName, copied at start
    bool weaponSway = false;
    float swayAmount = 0.02f;
    float maxSwayAmount = 0.06f;
    float swaySmoothValue = 4.0f;
    glm::vec3 initialSwayPosition{0.0f};  // the model's local position at start
    float fireRate = 10.0f;
    bool autoReload = false;
    float autoReloadDelay = 0.0f;
    bool isReloading = false;
    bool hasBeenHolstered = false;
    bool holstered = false;
    bool isRunning = false;
    bool isAiming = false;
    bool isInspecting = false;
    int currentAmmo = 0;  // ammo, at creation
    int ammo = 30;
    bool outOfAmmo = false;
    float showBulletInMagDelay = 0.6f;
    engine::Handle<engine::MeshRenderer> bulletInMagRenderer;  // optional
    float grenadeSpawnDelay = 0.35f;
    bool randomMuzzleflash = false;
    int minRandomValue = 1;
    int maxRandomValue = 5;
    int randomMuzzleflashValue = 0;
    bool enableMuzzleflash = true;
    engine::Handle<engine::ParticleSystem> muzzleParticles;
    bool enableSparks = true;
    engine::Handle<engine::ParticleSystem> sparkParticles;
    int minSparkEmission = 1;
    int maxSparkEmission = 7;
    engine::Handle<engine::Light> muzzleflashLight;
    float lightDuration = 0.02f;
    engine::Handle<engine::AudioSource> mainAudioSource;
    engine::Handle<engine::AudioSource> shootAudioSource;
    engine::Handle<engine::ui::Text> timescaleText;
    engine::Handle<engine::ui::Text> currentWeaponText;
    engine::Handle<engine::ui::Text> currentAmmoText;
    engine::Handle<engine::ui::Text> totalAmmoText;
    GunTemplates templates;
    GunSpawnpoints Spawnpoints;
    GunSoundClips SoundClips;
    bool soundHasPlayed = false;

    static constexpr const char* kOutOfAmmo = "OUT OF AMMO";

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;    // a weapon taken out again shows its own magazine size
    void LateUpdate() override;  // the sway

    // The random flash value, the time-scale keys, the ammo text, the animation state, the
    // knife and grenade keys: the weapons' frame steps between aiming and the magazine.
    void FrameKeys();
    // Inspect (T), holster (E), reload (R, unless reloading or inspecting), then walking and
    // running: the end of both frame steps. True when it reloaded.
    bool FrameEnd();
    void ReadAnimationState();   // isReloading and isInspecting from layer 0
    void TimescaleKeys();        // 1 to 5
    void KnifeAndGrenadeKeys();  // Q, F, G, when not inspecting
    void HolsterKey();           // E, and "Holster" every frame
    void Reload();               // refills at once; the animation blocks firing
    void EmptyReload();          // the look and sound of reloading an empty gun
    void WalkAndRun();           // "Walk" from last frame's running, then running
    void LerpFov(float target);  // the gun camera toward target
    void PlayOn(engine::Handle<engine::AudioSource>& source,
                const engine::AssetRef<engine::AudioClip>& clip);  // replaces what it played
    void EmitMuzzle();                                             // one muzzle particle
    void EmitSparks(int minCount, int maxCount);                   // a random count, max exclusive
    void Show(engine::Handle<engine::ui::Text>& text, std::string value);
    static engine::GameObject* Spawn(const engine::AssetRef<engine::Template>& what,
                                     const engine::Handle<engine::GameObject>& at);

    engine::Routine GrenadeSpawnDelay();
    engine::Routine ShowBulletInMag();
    engine::Routine MuzzleFlashLight();
};

}  // namespace game
