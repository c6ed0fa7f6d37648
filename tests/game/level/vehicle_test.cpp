// The vehicle on a real course: driving, the published position, turns, hits and death,
// and the course triggers' values.
#include <gtest/gtest.h>

#include "game/level/AddPlatforms.h"
#include "game/level/AddSpeed.h"
#include "game/level/ChangeDirection.h"
#include "game/level/DeadPlatform.h"
#include "game/level/Finish.h"
#include "game/level/FinishDontSpawn.h"
#include "game/level/ResumeSpawn.h"
#include "game/shell/GameEvents.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

// Drives a vehicle into boxes put on the road ahead of it and checks what each contact does. A
// test places hazards, pick-ups or zones by hand, drives for some seconds, then reads the outcome
// largely from the engine's preferences, which the game code and the checks share. The vehicle
// covers about 5 units a second until a speed pad changes that, so a box's z and the driving time
// together decide what is reached. A counter hooked to the static game over event tells one game
// over from several.
class VehicleTest : public testing_support::LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Comes after the base SetUp, since the object is created in the running engine.
        listener = engine::CreateObject("Listener")->AddComponent<GameOverCounter>();
        GameEvents::OnGameOver.AddListener(listener, &GameOverCounter::Count);
    }
    void TearDown() override {
        // Goes before the base teardown: the event is static and would otherwise keep a listener
        // whose object is gone.
        GameEvents::OnGameOver.RemoveAllListeners();
        LevelFixture::TearDown();
    }

    // The box hangs under a parent of its own because a smashed hazard takes the whole obstacle
    // with it; tests watch the parent to see that. At 0.5 deep, its near face lies 0.25 before the
    // given z.
    DeadPlatform* Hazard(glm::vec3 at, const char* tag = "Untagged") {
        engine::GameObject* obstacle = engine::CreateObject("Obstacle");
        engine::GameObject* hazard = Box("Hazard", at, {4.0f, 1.0f, 0.5f});
        hazard->SetParent(obstacle);
        hazard->SetTag(tag);
        auto* dead = hazard->AddComponent<DeadPlatform>();
        dead->thrust = 2.0f;
        dead->thrust1 = 6.0f;
        return dead;
    }

    struct GameOverCounter : engine::Behaviour {
        static void Reflect(engine::ClassBuilder<GameOverCounter>&) {}
        void Count() { ++count; }
        int count = 0;
    };
    // Belongs to the Listener object, so it is valid only between SetUp and TearDown.
    GameOverCounter* listener = nullptr;
};

TEST_F(VehicleTest, DrivesOnlyWhileStartedAndPublishesItsPosition) {
    RunFrames(3);
    EXPECT_NEAR(vehicle->transform().position().z, 0.0f, 1e-3f);
    EXPECT_EQ(engine().prefs().GetInt("Direction"), 0);
    Drive(2.0f);
    float z = vehicle->transform().position().z;
    // 2 s at 5 units a second.
    EXPECT_NEAR(z, 10.0f, 0.2f);
    // The tolerance covers one 0.02 s frame of driving, which is 0.1 units.
    EXPECT_NEAR(engine().prefs().GetFloat("PlayerZ"), z, 0.15f);
    EXPECT_EQ(track->gameObject().scene(), vehicle->scene());
    EXPECT_EQ(controller->gameObject().parent(), vehicle);  // the runner rides along
    engine().prefs().SetInt("IsStart", 0);
    // 0.4 s would add 2 units if the vehicle still drove, far beyond the 0.15 allowed below.
    Frames(20, 0.02f);
    EXPECT_NEAR(vehicle->transform().position().z, z, 0.15f);
}

TEST_F(VehicleTest, PublishedPositionIsTheVehiclesAfterTheStep) {
    // A kinematic body is moved by neither gravity nor its own velocity, so the position set by
    // hand is still there when the frame publishes it, and the comparison can be exact.
    body->SetKinematic(true);
    RunFrames(1);
    vehicle->transform().SetPosition({2.0f, 0.5f, 17.25f});
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("PlayerX"), 2.0f);
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("PlayerZ"), 17.25f);
}

TEST_F(VehicleTest, OneHitWithOneLifeKillsOnceInSlowMotion) {
    DeadPlatform* hazard = Hazard({0.0f, 0.5f, 4.0f});
    Drive(1.5f);
    EXPECT_TRUE(hazard->Check);
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 1);
    EXPECT_EQ(engine().prefs().GetInt("Dead"), 1);
    EXPECT_EQ(engine().prefs().GetInt("IsStart"), 0);
    EXPECT_TRUE(car->gameLose);
    // More frames after the death, so that a game over raised again and again would show in the
    // count.
    Frames(30, 0.02f);
    EXPECT_EQ(listener->count, 1);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.55f);
    EXPECT_EQ(controller->currentLife(), 0);  // the runner's collider heard the game over
}

TEST_F(VehicleTest, TheSameHazardCountsOneHitHoweverOftenItIsTouched) {
    // More lives than there are drives: a hit counted on each return would show as 3 in "Deads"
    // instead of ending the run.
    car->maxLives = 5;
    Hazard({0.0f, 0.5f, 3.0f});
    for (int i = 0; i < 3; ++i) Drive(1.2f);  // thrown back, drives in again
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 1);
    EXPECT_EQ(engine().prefs().GetInt("Dead"), 0);
}

TEST_F(VehicleTest, AnInvincibleRunnerSmashesOnlyDestructibleHazards) {
    car->maxLives = 5;
    BeginAndRun();
    collider->SetInvincibleExplicit(true);
    DeadPlatform* smashable = Hazard({0.0f, 0.5f, 3.0f}, "Destructible");
    // A handle reads null once its object is destroyed, where a plain pointer would dangle. It is
    // taken before the drive, while the hazard still exists.
    engine::Handle<engine::GameObject> obstacle(smashable->gameObject().parent());
    Drive(1.0f);
    EXPECT_EQ(obstacle.Get(), nullptr);
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 0);
    // Untagged this time, with the invincibility not switched off in between: it costs a hit all
    // the same.
    Hazard({0.0f, 0.5f, 8.0f});
    Drive(1.5f);
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 1);
}

TEST_F(VehicleTest, ACrateCrashedIntoCostsAHitAndBreaksSoTheVehicleDrivesOn) {
    car->maxLives = 5;
    BeginAndRun();
    DeadPlatform* crate = Hazard({0.0f, 0.5f, 3.0f}, "Destructible");
    engine::Handle<engine::GameObject> obstacle(crate->gameObject().parent());
    Drive(1.0f);
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 1);
    EXPECT_EQ(obstacle.Get(), nullptr);
    Drive(2.5f);  // thrown back, then on past where the crate stood
    // The crate's far face was at 3.25, so a z beyond 6 means the vehicle went through the spot.
    EXPECT_GT(vehicle->transform().position().z, 6.0f) << "held back at the crate";
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 1);
}

TEST_F(VehicleTest, StockPickUpAddsUpToItsCap) {
    // Stock before and after adding 5 with a cap of 10: 7 + 5 is cut to 10, 12 is above the cap
    // already and comes down to 10, and 2 + 5 stays 7.
    const std::pair<int, int> cases[] = {{7, 10}, {12, 10}, {2, 7}};
    float z = 3.0f;
    for (auto [stock, expected] : cases) {
        engine().prefs().SetInt("PlatformsNumber", stock);
        auto* pickUp =
            Box("Stock", {0.0f, 0.5f, z}, {4.0f, 0.3f, 0.3f})->AddComponent<AddPlatforms>();
        // Kinematic, so the pick-up neither falls nor gives way when the vehicle meets it.
        pickUp->gameObject().AddComponent<engine::Rigidbody>()->SetKinematic(true);
        pickUp->addNumber = 5;
        pickUp->maxPlatfroms = 10;
        Drive(1.0f);
        EXPECT_EQ(engine().prefs().GetInt("PlatformsNumber"), expected) << "stock " << stock;
        EXPECT_FALSE(pickUp->gameObject().activeSelf());
        // About the distance one second of driving covers, which keeps the next pick-up some 3
        // units ahead.
        z += 5.0f;
    }
}

TEST_F(VehicleTest, SpeedPadNoBuildZoneResumeAndTurn) {
    Box("Pad", {0.0f, 0.5f, 2.0f}, {4.0f, 2.0f, 0.5f}, true)->AddComponent<AddSpeed>();
    Box("NoBuild", {0.0f, 0.5f, 4.0f}, {4.0f, 2.0f, 0.5f}, true)->AddComponent<FinishDontSpawn>();
    // Starts at 1, so the 0 read below can only come from the zone.
    engine().prefs().SetInt("SpawnOn", 1);
    Drive(0.8f);
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("Speed"), 8.0f);
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("spawnerTime"), 0.2f);
    EXPECT_EQ(engine().prefs().GetInt("SpawnOn"), 0);
    // The speed changed on the way, so the next two triggers are placed from where the vehicle
    // really is. Resume comes before the turn, because after it the vehicle leaves this line.
    float z = vehicle->transform().position().z;
    Box("Resume", {0.0f, 0.5f, z + 0.8f}, {4.0f, 2.0f, 0.5f}, true)->AddComponent<ResumeSpawn>();
    auto* turn = Box("Turn", {0.0f, 0.5f, z + 1.5f}, {4.0f, 2.0f, 0.5f}, true)
                     ->AddComponent<ChangeDirection>();
    engine::Handle<engine::GameObject> turnHandle(&turn->gameObject());
    turn->SetDirection = 1;
    // At 8 units a second this is 3.2 units, enough for both triggers.
    Drive(0.4f);
    EXPECT_EQ(engine().prefs().GetInt("SpawnOn"), 1);  // building again past the section
    EXPECT_EQ(engine().prefs().GetInt("Direction"), 1);
    EXPECT_EQ(turnHandle.Get(), nullptr);
    glm::vec3 forward = vehicle->transform().forward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-4f);
    float x = vehicle->transform().position().x;
    Drive(0.5f);
    // Half a second at 8 is 4 units; at the old 5 it would be 2.5 and fail, so this also shows
    // that the pad's speed outlasts the turn.
    EXPECT_LT(vehicle->transform().position().x, x - 3.0f);  // on along -x at 8
}

TEST_F(VehicleTest, FinishZoneEndsOnlyTheLevelItBelongsTo) {
    auto* first =
        Box("Finish3", {0.0f, 0.5f, 3.0f}, {4.0f, 2.0f, 0.5f}, true)->AddComponent<Finish>();
    first->xScore = 3;
    auto* second =
        Box("Finish5", {0.0f, 0.5f, 6.0f}, {4.0f, 2.0f, 0.5f}, true)->AddComponent<Finish>();
    second->xScore = 5;
    // About 3.5 units: into the first zone, short of the second at 6.
    Drive(0.7f);
    engine::PreferenceStore& p = engine().prefs();
    EXPECT_EQ(p.GetInt("xScore"), 3);
    EXPECT_EQ(p.GetInt("IsStart"), 0);
    Frames(2, 0.02f);
    EXPECT_EQ(p.GetInt("LevelComplete"), 0);  // the vehicle played the finish and cleared it
    p.SetInt("levelId", 2);                   // the completion was handled
    // Drives on through the second zone. Both zones were put down before "levelId" changed to 2,
    // so this one must leave the score at 3 and report no completion.
    Drive(1.0f);
    EXPECT_EQ(p.GetInt("xScore"), 3);
    EXPECT_EQ(p.GetInt("LevelComplete"), 0);
}

}  // namespace
}  // namespace game
