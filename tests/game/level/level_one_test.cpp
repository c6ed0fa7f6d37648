// Level 1 of the game's own content, played through the main scene: bridges held across the
// gaps reach the finish; no bridge is a fall onto the gap's floor and the death screen; a
// person who reacts late crosses and spends the pieces the level tool counts for them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_server.h"
#include "game/data/PlayerData.h"
#include "game/level/Menu.h"
#include "game/level/Platform.h"
#include "game/level/PlatformSpawner.h"
#include "game/shell/GameEvents.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"
#include "tools/levels/level_design.h"

namespace game {
namespace {

class LevelOneTest : public testing::Test {
  protected:
    void SetUp() override {
        ::testing_support::LaunchMainScene(data_.path(), engine_);
        if (HasFatalFailure()) return;
        Steps(10);
        menu = engine::FindObjectOfType<Menu>();
        ASSERT_NE(menu, nullptr);
        vehicle = engine::FindWithTag("Player1");
        ASSERT_NE(vehicle, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        DropPlayerDataForTesting();
        GameEvents::OnGameOver.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine_->RunFrame(0.02f);
    }

    // Plays until the level ends or time runs out; holds a finger while z is in one of the
    // spans [from, to).
    void Play(const std::vector<std::pair<float, float>>& spans) {
        menu->OnClick_Play();
        bool holding = false;
        for (int step = 0; step < 2500 && menu->InGame.Get()->activeSelf(); ++step) {
            float z = vehicle->transform().position().z;
            bool hold = false;
            for (auto [from, to] : spans) hold = hold || (z >= from && z < to);
            if (hold != holding) Finger(hold);
            holding = hold;
            Steps(1);
        }
    }
    void Finger(bool down) {
        engine::GetInput().InjectTouch(
            0, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, {200, 400});
    }
    // The far end of the bridge along z, or -1e9 without one.
    float BridgeFront() const {
        auto* builder = vehicle->GetComponent<PlatformSpawner>();
        if (!builder || builder->spawnedPlatforms.empty()) return -1e9f;
        Platform* last = builder->spawnedPlatforms.back().Get();
        return last ? last->transform().position().z + 0.5f : -1e9f;
    }
    // The level's own design, laid out as the level tool lays it.
    static levels::Level Design() {
        std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/levels/level1.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto level = levels::LayOut(nlohmann::json::parse(text.str()), 1, &error);
        EXPECT_TRUE(level) << error;
        return level.value_or(levels::Level{});
    }
    static levels::Rig Rig() {
        std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/levels/kit.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto rig = levels::ReadRig(nlohmann::ordered_json::parse(text.str()), &error);
        EXPECT_TRUE(rig) << error;
        return rig.value_or(levels::Rig{});
    }

    ::testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
    Menu* menu = nullptr;
    engine::GameObject* vehicle = nullptr;
};

// The course starts at z -5: a gap 4 wide from 19 and one 5 wide from 57.
TEST_F(LevelOneTest, BridgesAcrossTheGapsReachTheFinish) {
    EXPECT_EQ(engine_->prefs().GetInt("PlatformsNumber"), 14);
    Play({{17.0f, 21.5f}, {55.0f, 60.0f}});
    engine::PreferenceStore& p = engine_->prefs();
    EXPECT_TRUE(menu->LevelComplete.Get()->activeSelf());
    EXPECT_EQ(p.GetInt("levelId"), 2);
    EXPECT_EQ(p.GetInt("Score"), 50);
    EXPECT_EQ(p.GetInt("gamesPlayed"), 1);
    EXPECT_GT(p.GetInt("PlatformsNumber"), 0);
    EXPECT_LT(p.GetInt("PlatformsNumber"), 14);
}

// A new player holds a little long: from just after the near lip until the vehicle is wholly
// over the far road, at each gap; level 1 still has pieces to spare for that.
TEST_F(LevelOneTest, ANewPlayerWhoHoldsTooLongStillFinishes) {
    Play({{18.7f, 24.0f}, {56.7f, 63.0f}});
    EXPECT_TRUE(menu->LevelComplete.Get()->activeSelf());
    EXPECT_GT(engine_->prefs().GetInt("PlatformsNumber"), 0);
}

// A person means to press as the first piece would land on the near lip and to let go as the
// bridge reaches the far one, and does both late: the vehicle crosses the first gap on the
// game's own builder and physics, and the pieces spent are the tool's count for that person.
struct Person {
    float late;   // seconds, pressing and letting go
    float speed;  // the slowest and the fastest character
};

class LatePerson : public LevelOneTest, public testing::WithParamInterface<Person> {};

TEST_P(LatePerson, CrossesOnThePiecesTheToolCounts) {
    const levels::Level design = Design();
    const levels::Part* gap = nullptr;
    for (const levels::Part& part : design.parts)
        if (!gap && part.kind == levels::Kind::Gap) gap = &part;
    ASSERT_NE(gap, nullptr);
    const levels::Rig rig = Rig();
    const float lip = gap->box.centre.z - gap->length * 0.5f;
    const float farLip = lip + gap->length;
    const float cue = lip - (rig.first[0] - rig.pitch[0] * 0.5f);
    const float late = GetParam().late;
    const float speed = GetParam().speed;
    menu->OnClick_Play();
    engine_->prefs().SetFloat("Speed", speed);
    const int stock = engine_->prefs().GetInt("PlatformsNumber");
    // Steps are counted as the tool counts them: the finger is down from the first step a
    // reaction time after the one that passed the cue, and up again likewise.
    const int reaction = static_cast<int>(std::ceil(late / levels::kStepSeconds - 0.005f));
    int pressAt = -1, releaseAt = -1;
    for (int step = 0; step < 600 && vehicle->transform().position().z < farLip + 2.0f; ++step) {
        if (step == pressAt) Finger(true);
        if (step == releaseAt) Finger(false);
        Steps(1);
        if (pressAt < 0 && vehicle->transform().position().z >= cue) pressAt = step + reaction;
        if (releaseAt < 0 && BridgeFront() >= farLip - 1e-3f) releaseAt = step + reaction;
    }
    ASSERT_GT(releaseAt, 0) << "the bridge never reached the far lip";
    EXPECT_GT(vehicle->transform().position().y, 0.3f) << "the vehicle is on the far road";
    EXPECT_EQ(engine_->prefs().GetInt("Deads"), 0);
    levels::Hold counted = levels::PersonHolds(rig, 0, gap->length, speed, 0.1f, stock, late, late);
    EXPECT_TRUE(counted.across);
    EXPECT_EQ(stock - engine_->prefs().GetInt("PlatformsNumber"), counted.spent);
}

INSTANTIATE_TEST_SUITE_P(ReactionTimes, LatePerson,
                         testing::Values(Person{0.15f, levels::kSlowestSpeed},
                                         Person{0.4f, levels::kSlowestSpeed},
                                         Person{0.4f, levels::kFastestSpeed}),
                         [](const testing::TestParamInfo<Person>& p) {
                             return "Late" + std::to_string(std::lround(p.param.late * 100)) +
                                    "At" + std::to_string(std::lround(p.param.speed * 10));
                         });

TEST_F(LevelOneTest, WithoutABridgeTheVehicleFallsAndDies) {
    Play({});
    EXPECT_TRUE(menu->GameOver.Get()->activeSelf());
    EXPECT_EQ(engine_->prefs().GetInt("levelId"), 1);
    EXPECT_EQ(engine_->prefs().GetInt("gamesPlayed"), 1);
    EXPECT_LT(vehicle->transform().position().y, 0.0f);
}

}  // namespace
}  // namespace game
