// The range's walker through the real physics: the pointer held until Esc, taken again by a
// click, a second Esc leaving; W walking along the view; Tab and the wheel changing weapon.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_server.h"
#include "engine/platform/application.h"
#include "game/combat/FirstPersonController.h"
#include "game/combat/HandgunScriptTarn.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Key;

// Sets up a floor, two weapons and a walking player, then feeds injected input through whole
// engine frames and checks pointer capture, movement and the active weapon. Input takes effect
// only when a frame runs, so each injection is followed by Tap's or Frames' stepping before
// anything is checked. Both tests start from the state SetUp leaves after its settling frames.
class FirstPerson : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Boot();
        engine().AddServer(std::make_unique<engine::PhysicsServer>());
        GameObject* ground = engine::CreateObject("Ground");
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        // The walker is never handed these weapons, so they have to exist before its first frame.
        // The tests expect the Rifle, created first, to be the one out at the start.
        for (const char* name : {"Rifle", "Pistol"}) {
            weapons.push_back(engine::CreateObject(name));
            weapons.back()->AddComponent<HandgunScriptTarn>();
        }
        GameObject* player = engine::CreateObject("Player");
        // A capsule 1.8 high centred at y = 1 has its lower end at 0.1, just above the floor's top
        // at 0, so it starts clear of the ground.
        player->transform().SetPosition({0.0f, 1.0f, 0.0f});
        player->transform().SetRotation(engine::EulerToQuat({0.0f, 90.0f, 0.0f}));  // facing +x
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.35f);
        body = player->AddComponent<engine::Rigidbody>();
        walker = player->AddComponent<FirstPersonController>();
        Frames(5);
    }

    // The frame after the release matters: without it a second Tap of the same key would not be
    // seen as a new press.
    void Tap(Key key) {
        engine::GetInput().InjectKey(key, true);
        Frames(1);
        engine::GetInput().InjectKey(key, false);
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine().RunFrame(0.02f);
    }

    std::vector<GameObject*> weapons;
    engine::Rigidbody* body = nullptr;
    FirstPersonController* walker = nullptr;
};

TEST_F(FirstPerson, EscFreesThePointerAClickTakesItAndASecondEscLeaves) {
    EXPECT_TRUE(engine::GetApp().pointerCaptured());
    Tap(Key::Escape);
    EXPECT_FALSE(engine::GetApp().pointerCaptured());
    EXPECT_FALSE(engine::GetApp().quitRequested());
    engine::GetInput().InjectMouseButton(engine::MouseButton::Left, true);
    Frames(1);
    engine::GetInput().InjectMouseButton(engine::MouseButton::Left, false);
    EXPECT_TRUE(engine::GetApp().pointerCaptured());
    // The click took the pointer again, so the first Esc only frees it and the second one asks to
    // quit.
    Tap(Key::Escape);
    Tap(Key::Escape);
    EXPECT_TRUE(engine::GetApp().quitRequested());
}

TEST_F(FirstPerson, WalksWhereItLooksAndChangesWeaponWithTabOrTheWheel) {
    EXPECT_TRUE(weapons[0]->activeSelf());
    EXPECT_FALSE(weapons[1]->activeSelf());
    engine::GetInput().InjectKey(Key::W, true);
    Frames(50);  // one second
    glm::vec3 at = body->transform().position();
    EXPECT_NEAR(at.x, 4.0f, 0.5f) << "walking speed along the view";
    // The player faces +x, so staying near z = 0 shows that W follows the view and not the world's
    // z axis.
    EXPECT_NEAR(at.z, 0.0f, 0.1f);
    engine::GetInput().InjectKey(Key::W, false);

    Tap(Key::Tab);
    EXPECT_FALSE(weapons[0]->activeSelf());
    EXPECT_TRUE(weapons[1]->activeSelf());
    // With two weapons, one notch in either direction leads back to the first.
    engine::GetInput().InjectScroll({0.0f, -1.0f});
    Frames(1);
    EXPECT_TRUE(weapons[0]->activeSelf());
    EXPECT_FALSE(weapons[1]->activeSelf());
}

}  // namespace
}  // namespace game
