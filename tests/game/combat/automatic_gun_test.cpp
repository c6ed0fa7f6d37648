// The rifle through the real engine: a gun with the game's own animator, a camera and a
// crosshair in the middle of the screen, a target and a metal plate ahead through the real
// physics. Fire timing at the edge of the interval, the magazine, both reloads, the grenade
// button's limit, the keys that work before the level starts, and what a shot marks.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_server.h"
#include "game/combat/AutomaticGunScriptTarn.h"
#include "game/combat/ObjectPool.h"
#include "game/combat/TargetScript.h"
#include "tests/engine/core/engine_fixture.h"
#include "tests/game/combat/combat_pieces.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Key;

// Each test starts from the same scene: a camera at the origin looking along z, a crosshair at the
// screen's middle, and a gun with three cartridges whose level counts as started. A test then
// injects input, advances the engine by fixed frames and reads the gun's public fields, its
// animator state and its texts. Time moves only through Frame, so every wait is a count of frames
// and the results do not depend on the machine's speed.
class AutomaticGun : public engine::testing_support::EngineFixture {
  protected:
    // The order matters: the animator and the templates are registered before Boot, so the running
    // engine can find them by key. The physics server follows, then the scene, and the gun's
    // holder is switched on last, when every reference the gun needs is in place.
    void SetUp() override {
        EngineFixture::SetUp();
        WriteContentFile("animators/gun.json", testing_support::ShippedText("animators/gun.json"));
        AddAsset("animator_gun", "animator", "animators/gun.json");
        // The tag is what Grenades() counts by, so each object made from this template shows up as
        // one throw.
        AddTemplate("Grenade", {{"name", "Grenade"}, {"tag", "TestGrenade"}});
        AddTemplate("Mark", {{"name", "Mark"}});
        Boot();
        engine().AddServer(std::make_unique<engine::PhysicsServer>());
        engine().prefs().SetInt("IsStart", 1);

        // This view stays at the origin, unturned. Together with the centred crosshair it sends
        // the aiming ray straight along z, which is why the tests can place their boxes by z
        // alone. The gun's own camera is a separate one.
        GameObject* view = engine::CreateObject("View");
        view->SetTag("MainCamera");
        view->AddComponent<engine::Camera>();
        GameObject* cross = engine::CreateObject("Cross");
        crossHair = cross->AddComponent<engine::ui::RectTransform>();
        crossHair->anchoredPosition = {270.0f, 480.0f};  // the middle of 540 x 960

        testing_support::GunModel rifle = testing_support::MakeGunModel("Gun", "animator_gun");
        ASSERT_NE(rifle.model->GetComponent<engine::Animator>(), nullptr);
        gunCamera = rifle.camera;
        // The zoom tests compare against this 40 as the view when not aiming, so change it
        // together with them.
        gunCamera->fieldOfView = 40.0f;
        gun = rifle.model->AddComponent<AutomaticGunScriptTarn>();
        gun->fireRate = 8.0f;  // a shot every 0.125 s, exact in binary
        gun->ammo = 3;
        gun->weaponName = "RIFLE";
        gun->CrossHair = crossHair;
        gun->gunCamera = gunCamera;
        gun->currentWeaponText = Label("Weapon");
        gun->currentAmmoText = Label("Ammo");
        gun->timescaleText = Label("Timescale");
        gun->NoGrenadeText = Label("Grenades");
        GameObject* button = engine::CreateObject("GrenadeButton");
        // The button starts hidden so that a test can see the gun itself reveal it once the level
        // has started.
        button->SetActive(false);
        gun->reloadGrenade = button->AddComponent<engine::ui::Button>();
        gun->templates.grenadeTemplate = testing_support::TemplateRef("Grenade");
        gun->Spawnpoints.grenadeSpawnPoint = engine::CreateObject("GrenadePoint");
        gun->HitPosition = engine::CreateObject("HitPosition");
        rifle.holder->SetActive(true);
    }

    static engine::Handle<engine::ui::Text> Label(const char* name) {
        return engine::CreateObject(name)->AddComponent<engine::ui::Text>();
    }

    static std::string TextOf(const engine::Handle<engine::ui::Text>& text) { return text->text; }

    // The box is 0.5 deep and centred on the given point, so a ray from the origin meets its near
    // face 0.25 earlier: a box at z 20 is hit at 19.75, one at z 15 at 14.75.
    static GameObject* Box(const char* name, const char* tag, glm::vec3 at, bool trigger = false) {
        GameObject* box = engine::CreateObject(name);
        box->SetTag(tag);
        box->transform().SetPosition(at);
        auto* shape = box->AddComponent<engine::BoxCollider>();
        shape->SetSize({2.0f, 2.0f, 0.5f});
        shape->SetTrigger(trigger);
        return box;
    }

    // The button stays down across frames until Hold(false), which is what automatic fire needs.
    void Hold(bool down) { engine::GetInput().InjectMouseButton(engine::MouseButton::Left, down); }
    // The key is down for one frame and up for the next, so pressing the same key twice counts as
    // two presses. A call costs two frames, 0.125 s of game time at normal speed, which the timing
    // of a test must include.
    void Press(Key key) {
        engine::GetInput().InjectKey(key, true);
        Frame();
        engine::GetInput().InjectKey(key, false);
        Frame();
    }
    // The default step is 1/16 s, which binary floating point holds exactly. Added frames
    // therefore give exact times, and a test can stand right on the edge of the fire interval.
    void Frame(float seconds = 0.0625f) { engine().RunFrame(seconds); }
    void Frames(int count, float seconds = 0.0625f) {
        for (int i = 0; i < count; ++i) Frame(seconds);
    }
    std::string State() const { return gun->anim->CurrentStateName(0); }
    size_t Grenades() const { return engine::FindObjectsWithTag("TestGrenade").size(); }

    engine::ui::RectTransform* crossHair = nullptr;
    engine::Camera* gunCamera = nullptr;
    AutomaticGunScriptTarn* gun = nullptr;
};

TEST_F(AutomaticGun, FiresOnlyOnceMoreThanTheIntervalHasPassed) {
    // Both the size and the current count go up to 30, so an empty magazine cannot be the reason
    // for a frame without a shot.
    gun->ammo = gun->currentAmmo = 30;
    Hold(true);
    std::vector<int> shotFrames;
    for (int frame = 1; frame <= 7; ++frame) {  // game time 0.0625 s a frame
        int before = gun->currentAmmo;
        Frame();
        if (gun->currentAmmo < before) shotFrames.push_back(frame);
    }
    // Exactly 0.125 s after the start (frame 2) and after the shot of frame 3 (frame 5) is
    // not more than the interval.
    EXPECT_EQ(shotFrames, (std::vector<int>{3, 6}));
}

TEST_F(AutomaticGun, AnEmptyMagazineSaysOutOfAmmoAndHoldsFireUntilAReload) {
    Hold(true);
    // With shots on frames 3, 6 and 9, twelve frames empty the three cartridges and leave time for
    // the text to change.
    Frames(12);
    EXPECT_EQ(gun->currentAmmo, 0);
    EXPECT_TRUE(gun->outOfAmmo);
    EXPECT_EQ(TextOf(gun->currentWeaponText), "OUT OF AMMO");
    Frames(12);
    EXPECT_EQ(gun->currentAmmo, 0) << "no shot without cartridges";

    Hold(false);
    Press(Key::R);
    EXPECT_EQ(State(), "Reload Out Of Ammo");
    EXPECT_EQ(gun->currentAmmo, 3) << "full from the moment the reload starts";
    EXPECT_EQ(TextOf(gun->currentWeaponText), "RIFLE");
    Hold(true);
    Frames(4);
    EXPECT_EQ(gun->currentAmmo, 3) << "the reload animation blocks firing while it plays";
    // Sixty frames are 3.75 s, enough for the reload to finish and for the trigger, still held, to
    // fire again.
    Frames(60);
    EXPECT_LT(gun->currentAmmo, 3);
}

TEST_F(AutomaticGun, AReloadWithCartridgesLeftRefillsAtOnce) {
    Hold(true);
    // Three frames hold exactly one shot, so two cartridges remain and R must choose the reload
    // for a magazine that is not empty.
    Frames(3);
    Hold(false);
    Frame();
    ASSERT_EQ(gun->currentAmmo, 2);
    Press(Key::R);
    EXPECT_EQ(State(), "Reload Ammo Left");
    EXPECT_EQ(gun->currentAmmo, 3);
    EXPECT_FALSE(gun->outOfAmmo);
}

TEST_F(AutomaticGun, AutoReloadRefillsAfterItsDelay) {
    gun->autoReload = true;
    gun->autoReloadDelay = 0.5f;
    Hold(true);
    // The third shot falls on frame 9, so the wait for the automatic reload starts right at the
    // end of this run.
    Frames(9);
    Hold(false);
    ASSERT_EQ(gun->currentAmmo, 0);
    Frames(6);  // 0.375 s: not yet
    EXPECT_EQ(gun->currentAmmo, 0);
    // Nine frames after the last shot make 0.5625 s, just past the delay of 0.5 s.
    Frames(3);
    EXPECT_EQ(gun->currentAmmo, 3);
    EXPECT_EQ(State(), "Reload Out Of Ammo");
}

TEST_F(AutomaticGun, TheGrenadeButtonThrowsThreeThenRefusesUntilTheCooldownEnds) {
    Frame();
    EXPECT_TRUE(gun->reloadGrenade->gameObject().activeSelf()) << "shown once the level started";
    for (int i = 0; i < 3; ++i) {
        gun->ThrowGranade();
        Frames(8);  // 0.5 s: past the throw delay, the throw animation over
    }
    EXPECT_EQ(Grenades(), 3u);
    EXPECT_EQ(TextOf(gun->NoGrenadeText), "0");
    EXPECT_TRUE(gun->reloadGrenade->interactable);

    engine().time().SetTimeScale(0.55f);  // as a grenade's blast sets it
    gun->ThrowGranade();
    Frames(8);
    EXPECT_EQ(Grenades(), 3u) << "a fourth press throws nothing";
    EXPECT_EQ(gun->CurrentGranade, 3);
    EXPECT_FALSE(gun->reloadGrenade->interactable);
    // These frames are 7.5 s unscaled, or 4.125 s of game time at a scale of 0.55, so they outlast
    // the 4 s even without the frames before them.
    Frames(150, 0.05f);  // the third throw's cool-down of 4 s ends, at the slow time scale
    EXPECT_TRUE(gun->reloadGrenade->interactable);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
}

TEST_F(AutomaticGun, BeforeTheStartNothingFiresOrZoomsButTheKeysAct) {
    // SetUp marks the level as started; this takes it back before the first frame runs, so the gun
    // never sees a started level here.
    engine().prefs().SetInt("IsStart", 0);
    engine::GetInput().InjectMouseButton(engine::MouseButton::Right, true);  // "Fire2": aim
    Hold(true);
    Frames(10);
    EXPECT_EQ(gun->currentAmmo, 3);
    EXPECT_FLOAT_EQ(gunCamera->fieldOfView, 40.0f);
    EXPECT_FALSE(gun->reloadGrenade->gameObject().activeSelf());
    Hold(false);
    engine::GetInput().InjectMouseButton(engine::MouseButton::Right, false);

    struct Case {
        Key key;
        const char* state;  // layer 0's state right after, or null
    };
    // Every action must play out before the next key, or the state read would belong to the
    // earlier one. No shot has been fired, so R finds cartridges in the magazine and takes the
    // "Ammo Left" reload.
    for (Case c : {Case{Key::Q, "Knife Attack 1"}, Case{Key::F, "Knife Attack 2"},
                   Case{Key::G, "GrenadeThrow"}, Case{Key::T, "Inspect"},
                   Case{Key::R, "Reload Ammo Left"}}) {
        Press(c.key);
        Frames(2);  // the trigger's cross-fade
        EXPECT_EQ(State(), c.state) << "key " << static_cast<int>(c.key);
        Frames(60);  // back to idle
    }
    EXPECT_EQ(Grenades(), 1u) << "the G key throws, and is not counted against the limit";
    EXPECT_EQ(gun->CurrentGranade, 0);

    Press(Key::E);
    EXPECT_TRUE(gun->anim->GetBool("Holster"));
    Press(Key::E);
    EXPECT_FALSE(gun->anim->GetBool("Holster"));

    // The order is part of the test: Digit1 comes after the scale of 0, so it also shows that keys
    // are still read while game time stands still.
    for (auto [key, scale, label] :
         {std::tuple{Key::Digit2, 0.5f, "0.5"}, std::tuple{Key::Digit4, 0.1f, "0.1"},
          std::tuple{Key::Digit5, 0.0f, "0.0"}, std::tuple{Key::Digit1, 1.0f, "1.0"}}) {
        Press(key);
        EXPECT_FLOAT_EQ(engine().time().timeScale(), scale);
        EXPECT_EQ(TextOf(gun->timescaleText), label);
    }
}

TEST_F(AutomaticGun, AimingWhileRunningIsRefused) {
    // Starting away from 40 makes the check mean something: the view has to travel back, and would
    // stay at 25 if nothing moved it.
    gunCamera->fieldOfView = 25.0f;
    engine::GetInput().InjectMouseButton(engine::MouseButton::Right, true);
    engine::GetInput().InjectKey(Key::W, true);
    engine::GetInput().InjectKey(Key::LeftShift, true);
    Frames(40);
    EXPECT_FALSE(gun->isAiming);
    EXPECT_NEAR(gunCamera->fieldOfView, 40.0f, 0.01f);
}

TEST_F(AutomaticGun, AShotThroughATriggerVolumeMarksTheTargetBehindIt) {
    GameObject* target = Box("Enemy", "Target", {0.0f, 0.0f, 20.0f});
    auto* script = target->AddComponent<TargetScript>();
    // Equal limits leave no spread in the time, and 10 s is far longer than the four frames of
    // this test.
    script->minTime = script->maxTime = 10.0f;  // it stays down, and marked, meanwhile
    // The trigger box stands between the camera and the target. If the shot stopped there, the
    // marker would rest at 9.75 instead of 19.75.
    Box("NoBuild", "Untagged", {0.0f, 0.0f, 10.0f}, true);
    Frame();
    Hold(true);
    Frames(3);
    EXPECT_TRUE(script->isHit);
    EXPECT_NEAR(gun->HitPosition->transform().position().z, 19.75f, 0.01f);
}

TEST_F(AutomaticGun, MetalTakesAnImpactMarkAndAMissLeavesTheMarkerFarAlongTheRay) {
    Frame();
    // Nothing stands ahead yet, so the marker goes 1000 units out along the ray.
    EXPECT_NEAR(gun->HitPosition->transform().position().z, 1000.0f, 0.5f);

    Box("Plate", "Metal", {0.0f, 0.0f, 15.0f});
    GameObject* a = engine::CreateObject("A");
    GameObject* b = engine::CreateObject("B", a);
    GameObject* c = engine::CreateObject("C", b);
    GameObject* d = engine::CreateObject("D", c);
    GameObject* poolObject = engine::CreateObject("Impacts", d);
    // The pool is filled in while its object is off, so it wakes with its template and its size
    // already set.
    poolObject->SetActive(false);
    auto* pool = poolObject->AddComponent<ObjectPool>();
    pool->objectToPool = testing_support::TemplateRef("Mark");
    pool->amountToPool = 1;
    poolObject->SetActive(true);
    gun->ImpactobjectPool = pool;
    Frame();
    Hold(true);
    // Two frames have already run, so the shots fall on the first and the fourth of these, taking
    // the magazine from 3 to 1.
    Frames(4);  // two shots; the single mark is taken by the first
    ASSERT_EQ(pool->pooledObjects.size(), 1u);
    GameObject* mark = pool->pooledObjects[0].Get();
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_NEAR(mark->transform().position().z, 14.75f, 0.01f);
    EXPECT_NEAR(mark->transform().forward().y, 1.0f, 1e-4f) << "it faces up";
    EXPECT_EQ(gun->currentAmmo, 1) << "an exhausted pool only skips the mark";
}

}  // namespace
}  // namespace game
