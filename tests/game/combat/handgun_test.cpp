// The pistol through the real engine: no start gate, a shot each time game time passes
// nextFire, a real bullet flying at bulletForce and a cartridge case per shot (both gone after
// their lifetimes, as they belong to no pool), a magazine that firing never empties, and the
// slider routine after a reload.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/HandgunScriptTarn.h"
#include "tests/engine/core/engine_fixture.h"
#include "tests/game/combat/combat_pieces.h"

namespace game {
namespace {

using engine::GameObject;

class Handgun : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WriteContentFile("animators/handgun.json",
                         testing_support::ShippedText("animators/handgun.json"));
        AddAsset("animator_handgun", "animator", "animators/handgun.json");
        AddTemplate("Bullet", {{"name", "Bullet"},
                               {"tag", "TestBullet"},
                               {"components",
                                {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}}}});
        AddTemplate("Casing", {{"name", "Casing"}, {"tag", "TestCasing"}});
        Boot();
        engine().AddServer(std::make_unique<engine::PhysicsServer>());

        testing_support::GunModel pistol =
            testing_support::MakeGunModel("Pistol", "animator_handgun");
        ASSERT_NE(pistol.model->GetComponent<engine::Animator>(), nullptr);
        gunCamera = pistol.camera;
        gun = pistol.model->AddComponent<HandgunScriptTarn>();
        gun->gunCamera = gunCamera;
        gun->ammo = 12;
        gun->templates.bulletTemplate = testing_support::TemplateRef("Bullet");
        gun->templates.casingTemplate = testing_support::TemplateRef("Casing");
        GameObject* muzzle = engine::CreateObject("Muzzle");
        muzzle->transform().SetRotation(engine::EulerToQuat({0.0f, 90.0f, 0.0f}));  // along +x
        gun->Spawnpoints.bulletSpawnPoint = muzzle;
        gun->Spawnpoints.casingSpawnPoint = engine::CreateObject("Port");
        pistol.holder->SetActive(true);
    }

    static size_t Tagged(const char* tag) { return engine::FindObjectsWithTag(tag).size(); }

    engine::Camera* gunCamera = nullptr;
    HandgunScriptTarn* gun = nullptr;
};

TEST_F(Handgun, FiresWithoutTheStartEachTimeGameTimePassesNextFire) {
    engine::GetInput().InjectKey(engine::Key::LeftControl, true);  // "Fire1"
    std::vector<int> shotFrames;
    for (int frame = 1; frame <= 9; ++frame) {  // 0.125 s a frame; a shot every 0.5 s at most
        size_t before = Tagged("TestBullet");
        engine().RunFrame(0.125f);
        if (Tagged("TestBullet") > before) shotFrames.push_back(frame);
    }
    // Frame 5 stands exactly on the nextFire of frame 1's shot, so the second waits a frame.
    EXPECT_EQ(shotFrames, (std::vector<int>{1, 6}));
    EXPECT_EQ(Tagged("TestCasing"), 2u);
    EXPECT_EQ(gun->currentAmmo, 12) << "the pistol's shots use no cartridges";
    EXPECT_TRUE(gun->isAiming);

    auto* bullet = engine::FindWithTag("TestBullet")->GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(bullet->velocity().x, 400.0f, 0.5f);
    engine::GetInput().InjectKey(engine::Key::LeftControl, false);
    for (int i = 0; i < 90; ++i) engine().RunFrame(0.125f);
    EXPECT_EQ(Tagged("TestBullet"), 0u) << "made things go after their lifetimes";
    EXPECT_EQ(Tagged("TestCasing"), 0u);
}

TEST_F(Handgun, AReloadHoldsTheSliderBackForItsTimerOnce) {
    engine().RunFrame(0.125f);
    engine::GetInput().InjectKey(engine::Key::R, true);
    engine().RunFrame(0.125f);
    engine::GetInput().InjectKey(engine::Key::R, false);
    EXPECT_EQ(gun->anim->CurrentStateName(0), "Reload Ammo Left");
    EXPECT_TRUE(gun->hasStartedSliderBack);
    for (int i = 0; i < 12; ++i) engine().RunFrame(0.125f);  // 1.5 s: the slider still back
    EXPECT_TRUE(gun->hasStartedSliderBack);
    engine().RunFrame(0.125f);
    EXPECT_FALSE(gun->hasStartedSliderBack);
    EXPECT_FLOAT_EQ(gun->anim->GetLayerWeight(1), 0.0f);
}

}  // namespace
}  // namespace game
