// The platform builder on a level of its own: pooled pieces placed from the stock while a
// finger is down, the block display, the first offset after a release, the left pool, the
// no-build zone, and a piece's drop, freeze and return to its pool.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/physics_server.h"
#include "engine/platform/desktop_java_bridge.h"
#include "game/combat/ObjectPool.h"
#include "game/combat/ObjectPool1.h"
#include "game/level/Platform.h"
#include "game/level/PlatformSpawner.h"
#include "game/services/Vibration.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// Builds a small level from scene data, with two pools of pieces and a vehicle carrying the
// builder, and steps it while a touch is injected. A held touch makes the spawner take a piece
// from a pool, place it by the first offset or one step beyond the last piece, and spend one of
// PlatformsNumber. Preference keys steer this: IsStart and SpawnOn must be 1 for anything to be
// built, and Direction chooses the side. LoadLevel boots the engine and finds the spawner, so it
// must run before a test uses the keys or the spawner.
json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}

class PlatformBuilderTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AddTemplate("Block", {{"name", "Block"}});
        // A piece is inactive until it is taken from its pool, and kinematic so that it hangs
        // where it is placed. The timeMax2 of 0.5 is the half second of dropping that the drop
        // test steps through.
        AddTemplate(
            "Piece",
            {{"name", "Piece"},
             {"tag", "Platform"},
             {"active", false},
             {"components",
              {{{"type", "BoxCollider"}},
               {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}},
               {{"type", "Platform"}, {"fields", {{"timeMax", 100.0f}, {"timeMax2", 0.5f}}}}}}});
    }

    // A level with both pools (the forward one four levels below its holder) and the builder.
    void LoadLevel(int stock) {
        json pool = {
            {"name", "Forward"},
            {"components",
             {{{"type", "ObjectPool"},
               {"fields", {{"objectToPool", {{"asset", "Piece"}}}, {"amountToPool", 6}}}}}}};
        json nest = pool;
        // Wraps from the inside out: the pool goes into C, C into B and B into A, which the Pools
        // object then holds.
        for (const char* level : {"C", "B", "A"}) nest = {{"name", level}, {"children", {nest}}};
        json left = {
            {"name", "Left"},
            {"components",
             {{{"type", "ObjectPool1"},
               {"fields", {{"objectToPool", {{"asset", "Piece"}}}, {"amountToPool", 2}}}}}}};
        // The first offsets differ from the repeating ones, so a position tells which was used.
        // With the vehicle at the origin the first forward piece lies at z 2 and the next at z 3.
        json builder = {{"type", "PlatformSpawner"},
                        {"fields",
                         {{"platformsNumber", stock},
                          {"maximumBlocks", 6},
                          {"blockTemplate", {{"asset", "Block"}}},
                          {"parent", {{"ref", "backpack"}}},
                          {"startBlockPosition", Vec(0, 1, 0)},
                          {"offsetBetweenBlocks", Vec(0, 0.2f, 0)},
                          {"backpackBlockSize", Vec(0.5f, 0.1f, 0.5f)},
                          {"forwardOffsetFirst", Vec(0, -0.5f, 2)},
                          {"forwardOffset", Vec(0, 0, 1)},
                          {"leftOffsetFirst", Vec(-2, -0.5f, 0)},
                          {"leftOffset", Vec(-1, 0, 0)}}}};
        // The child's id is what the builder's parent field refers to, so the two must stay the
        // same word.
        json vehicle = {{"name", "Vehicle"},
                        {"tag", "Player1"},
                        {"components", {builder}},
                        {"children", {{{"name", "Backpack"}, {"id", "backpack"}}}}};
        AddObjects("level", {{{"name", "Pools"}, {"children", {nest}}}, left, vehicle});
        Boot();
        // Added after the boot and before the level is loaded, so that physics is there when the
        // pools make pieces with bodies.
        engine().AddServer(std::make_unique<engine::PhysicsServer>());
        engine().prefs().SetInt("SpawnOn", 1);
        ASSERT_NE(scenes().LoadNow("level"), nullptr);
        spawner = engine::FindObjectOfType<PlatformSpawner>();
        ASSERT_NE(spawner, nullptr);
        RunFrames(1);
    }

    // Begins or ends touch 0 at a fixed point. A begun touch stays down through the steps that
    // follow until Hold(false) ends that same touch.
    void Hold(bool down) {
        engine::GetInput().InjectTouch(
            0, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, {100, 100});
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine().RunFrame(0.02f);
    }

    // Blocks are hidden and shown, not removed, so the length of spawnedBlocks says nothing about
    // what is displayed.
    int VisibleBlocks() const {
        int visible = 0;
        for (auto& block : spawner->spawnedBlocks) visible += block.Get()->activeSelf() ? 1 : 0;
        return visible;
    }

    // Needs at least one spawned piece, as back() of an empty vector is undefined; the tests
    // assert the count first.
    glm::vec3 LastPiece() const {
        return spawner->spawnedPlatforms.back().Get()->transform().position();
    }

    PlatformSpawner* spawner = nullptr;
};

TEST_F(PlatformBuilderTest, HoldingBuildsTheWholeStockAndEmptiesTheDisplay) {
    LoadLevel(5);
    // Six blocks are made for maximumBlocks whatever the stock is, and a stock of 5 shows five of
    // them.
    EXPECT_EQ(spawner->spawnedBlocks.size(), 6u);
    EXPECT_EQ(VisibleBlocks(), 5);
    // The third block stands two offsets above the start: 1 + 2 × 0.2 = 1.4.
    EXPECT_FLOAT_EQ(spawner->spawnedBlocks[2].Get()->transform().localPosition().y, 1.4f);
    engine().prefs().SetInt("IsStart", 1);
    Hold(true);
    Steps(1);
    ASSERT_EQ(spawner->spawnedPlatforms.size(), 1u);  // the first in the step the touch is seen
    EXPECT_EQ(LastPiece(), glm::vec3(0, -0.5f, 2));
    Steps(4);  // 0.08 s: not yet
    EXPECT_EQ(spawner->spawnedPlatforms.size(), 1u);
    Steps(3);  // the step after 0.1 s is first exceeded
    ASSERT_EQ(spawner->spawnedPlatforms.size(), 2u);
    EXPECT_EQ(LastPiece(), glm::vec3(0, -0.5f, 3));
    // Two seconds are ample for the rest. The forward pool holds six pieces, so building ends at
    // five because the stock runs out and not the pool.
    Steps(100);
    EXPECT_EQ(engine().prefs().GetInt("PlatformsNumber"), 0);
    EXPECT_EQ(VisibleBlocks(), 0);
    EXPECT_EQ(spawner->spawnedPlatforms.size(), 5u);
}

TEST_F(PlatformBuilderTest, ANewHoldStartsAtTheVehicleAgain) {
    LoadLevel(5);
    engine().prefs().SetInt("IsStart", 1);
    Hold(true);
    Steps(8);
    ASSERT_EQ(spawner->spawnedPlatforms.size(), 2u);
    Hold(false);
    Steps(2);  // an ended touch still counts in its own frame
    // The last piece lies at z 3. Going on from it would put the next at z 4, while starting again
    // at the moved vehicle gives 10 + 2 = 12.
    spawner->transform().SetPosition({0, 0, 10});
    Hold(true);
    Steps(1);
    ASSERT_EQ(spawner->spawnedPlatforms.size(), 3u);
    EXPECT_EQ(LastPiece(), glm::vec3(0, -0.5f, 12));
}

TEST_F(PlatformBuilderTest, AfterALeftTurnPiecesComeFromTheLeftPool) {
    LoadLevel(5);
    engine().prefs().SetInt("IsStart", 1);
    engine().prefs().SetInt("Direction", 1);
    Hold(true);
    Steps(8);
    ASSERT_EQ(spawner->spawnedPlatforms.size(), 2u);
    // The first left offset plus one step: -2 - 1 = -3 in x, with the height unchanged and no move
    // forward.
    EXPECT_EQ(LastPiece(), glm::vec3(-3, -0.5f, 0));
    EXPECT_EQ(spawner->spawnedPlatforms.back().Get()->gameObject().parent()->name(), "Left");
    Steps(50);  // the left pool holds two: no piece, no stock spent
    EXPECT_EQ(spawner->spawnedPlatforms.size(), 2u);
    // Only the two pieces really placed are paid for: 5 - 2 = 3.
    EXPECT_EQ(engine().prefs().GetInt("PlatformsNumber"), 3);
}

TEST_F(PlatformBuilderTest, APickUpShowsInTheDisplayAndTheNoBuildZoneStopsBuilding) {
    LoadLevel(2);
    engine().prefs().SetInt("IsStart", 1);
    EXPECT_EQ(VisibleBlocks(), 2);
    engine().prefs().SetInt("PlatformsNumber", 4);
    Steps(1);
    EXPECT_EQ(VisibleBlocks(), 4);
    EXPECT_TRUE(spawner->spawnedBlocks[3].Get()->activeSelf());
    engine().prefs().SetInt("SpawnOn", 0);
    // Play is on, a finger is down and the stock is 4, so SpawnOn at 0 is the only thing that can
    // hold building back.
    Hold(true);
    Steps(20);
    EXPECT_TRUE(spawner->spawnedPlatforms.empty());
    EXPECT_EQ(engine().prefs().GetInt("PlatformsNumber"), 4);
}

TEST_F(PlatformBuilderTest, NothingIsBuiltBeforePlayStarts) {
    LoadLevel(3);
    Hold(true);
    Steps(20);
    EXPECT_TRUE(spawner->spawnedPlatforms.empty());
    // The touch did reach the spawner, so nothing was built because play had not started and not
    // because the finger went unseen.
    EXPECT_TRUE(spawner->down);
}

TEST_F(PlatformBuilderTest, APassedPieceDropsFreezesAndReturnsWithItsRotation) {
    LoadLevel(3);
    engine().prefs().SetInt("IsStart", 1);
    Hold(true);
    Steps(1);
    Hold(false);
    Platform* piece = spawner->spawnedPlatforms.back().Get();
    // Turned away from the rotation it is later told to return to, so the last check can tell
    // whether that rotation was restored.
    piece->transform().SetEulerAngles({0, 30, 0});
    Steps(1);
    piece->originalRotationValue = glm::quat(1, 0, 0, 0);
    // The piece lies at z 2 and the distance is PlayerZ less that. The values 3.4 and 3.6 lie on
    // either side of the point where it lets go.
    engine().prefs().SetFloat("PlayerZ", 3.4f);  // 1.4 past: stays
    Steps(5);
    EXPECT_TRUE(piece->rb.Get()->isKinematic());
    engine().prefs().SetFloat("PlayerZ", 3.6f);  // 1.6 past: drops
    Steps(1);
    EXPECT_FALSE(piece->rb.Get()->isKinematic());
    float dropped = piece->transform().position().y;
    Steps(25);  // 0.5 s of dropping: frozen
    EXPECT_TRUE(piece->rb.Get()->isKinematic());
    EXPECT_LT(piece->transform().position().y, dropped);
    EXPECT_TRUE(piece->gameObject().activeSelf());
    Steps(50);  // one second frozen: back in its pool
    EXPECT_FALSE(piece->gameObject().activeSelf());
    // The component is switched off along with the object when the piece goes back.
    EXPECT_FALSE(piece->enabled());
    // For unit quaternions a dot product of 1 means the same rotation, so the 30 degrees are gone.
    EXPECT_NEAR(glm::dot(piece->transform().rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(PlatformBuilderTest, APieceVibratesAtItsFirstUseOnlyWhileVibrationIsOn) {
    auto bridge = std::make_unique<engine::DesktopJavaBridge>();
    // The raw pointer is taken before ownership moves to the engine, and serves to read the
    // recorded calls later.
    engine::DesktopJavaBridge* calls = bridge.get();
    engine::SetJavaBridge(std::move(bridge));
    // Handles kept from an earlier bridge would not belong to this one, so they are dropped before
    // the first vibration and again at the end.
    Vibration::DropHandlesForTesting();
    LoadLevel(5);
    engine().prefs().SetInt("IsStart", 1);
    engine().prefs().SetInt("Vibration", 1);
    Hold(true);
    Steps(1);
    // Switched off between the two pieces: the first was placed in the step before, the second
    // comes within the next seven.
    engine().prefs().SetInt("Vibration", 0);
    Steps(7);
    ASSERT_EQ(spawner->spawnedPlatforms.size(), 2u);
    std::vector<int64_t> buzzes;
    for (const engine::JavaCall& call : calls->recorded()) {
        if (call.operation == engine::kJavaLongCall && call.name == "vibrate")
            buzzes.push_back(call.longs[0]);
    }
    // A single entry shows both halves: the first piece buzzed once and not again in later steps,
    // and the second stayed silent.
    EXPECT_EQ(buzzes, std::vector<int64_t>{20});
    // The bridge was owned by the engine, so calls must not be used from here on.
    engine::SetJavaBridge(nullptr);
    Vibration::DropHandlesForTesting();
}

}  // namespace
}  // namespace game
