// The run driver: distance into score with the multiplier as it stood, modifiers, rank,
// the countdown into play, the character load failure, the second wind and the run's end.
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/analytics.h"
#include "game/content/Character.h"
#include "game/content/Consumable.h"
#include "tests/game/runner/runner_fixture.h"

namespace game {
namespace {

using testing_support::RunnerFixture;
using TrackManagerTest = RunnerFixture;

// Steps a run forward in frames of chosen length and reads back score, rank, multiplier and
// character. Speed times frame length gives the distance, its whole units times the multiplier go
// into the score, and a modifier such as Doubling, registered by its address, changes the
// multiplier for the frames that follow. The distance tests call StartMove directly, while the
// others start the Begin routine or BeginAndRun, because they need a loaded character or the
// countdown.
int Doubling(int multiplier) {
    return multiplier * 2;
}

struct ScoreCase {
    float speed;
    std::vector<int> scores;  // after each frame of 0.1 s
};

TEST_F(TrackManagerTest, DistanceTurnsIntoScoreWithThePreviousMultiplier) {
    // The fraction left after taking whole units is carried into the next frame. At 2.7 a frame
    // the totals are 2.7, 5.4 and 8.1, so the frames yield 2, 3 and 3 whole units; the first 2 are
    // multiplied by 0, which leaves 0, 3 and 6. Without the carry the last two frames would add
    // only 2 each.
    const ScoreCase cases[] = {
        {27.0f, {0, 3, 6}},    // 2.7 a frame: the first frame's 2 meet a multiplier of 0
        {5.0f, {0, 1, 1, 2}},  // 0.5 a frame: a point every second frame
    };
    for (const ScoreCase& c : cases) {
        track->minSpeed = c.speed;
        track->maxSpeed = c.speed + 5.0f;
        track->SetScore(0);
        track->StartMove(true);
        float startDistance = track->worldDistance();
        for (size_t i = 0; i < c.scores.size(); ++i) {
            Frames(1, 0.1f);
            EXPECT_EQ(track->score(), c.scores[i]) << "speed " << c.speed << " frame " << i;
        }
        // Measured as a difference, so the check does not depend on where the previous case left
        // the distance.
        float covered = track->worldDistance() - startDistance;
        EXPECT_NEAR(covered, c.speed * 0.1f * static_cast<float>(c.scores.size()), 1e-3f);
        track->StopMove();
        Frames(1, 0.1f);
        EXPECT_EQ(track->score(), c.scores.back()) << "a stopped run adds nothing";
    }
}

TEST_F(TrackManagerTest, DoublerDoublesScoreAndCoinBonusUntilRemoved) {
    track->StartMove(true);  // 5 units a second, multiplier 1
    Frames(1, 0.2f);
    int before = track->score();
    track->AddModifier(&Doubling);
    Frames(1, 0.2f);  // the multiplier becomes 2 at the end of this frame
    EXPECT_EQ(track->MultiplyCoinTwice, 2);
    EXPECT_EQ(track->multiplier(), 2);
    // Read only once the multiplier is 2, so the ten frames below are doubled throughout: 5 units
    // a second for 0.2 s is 1 unit a frame, and 10 units times 2 make 20.
    int doubledFrom = track->score();
    Frames(10, 0.2f);  // 10 units
    EXPECT_EQ(track->score() - doubledFrom, 20);
    EXPECT_GT(doubledFrom, before);
    track->RemoveModifier(&Doubling);
    Frames(1, 0.2f);
    // With no modifier left the coin bonus rests at 0, not 1, while the score multiplier falls
    // back to 1.
    EXPECT_EQ(track->MultiplyCoinTwice, 0);
    EXPECT_EQ(track->multiplier(), 1);
}

TEST_F(TrackManagerTest, RemovingAModifierTakesOutItsLatestRegistrationOnly) {
    track->AddModifier(&Doubling);
    track->AddModifier(&Doubling);
    track->RemoveModifier(&Doubling);
    // The same function may be registered twice and each registration counts: two adds and one
    // removal leave one entry.
    ASSERT_EQ(track->modifyMultiply.size(), 1u);
    track->RemoveModifier(&Doubling);
    track->RemoveModifier(&Doubling);  // none left: nothing happens
    EXPECT_TRUE(track->modifyMultiply.empty());
}

TEST_F(TrackManagerTest, RankRisesOnlyBeyondEachThreeHundredUnits) {
    track->minSpeed = 150.0f;
    track->maxSpeed = 200.0f;
    track->StartMove(true);
    Frames(8, 0.25f);
    // An exact comparison works because 150 times 0.25 is 37.5, which a float holds exactly, and
    // eight such frames make 300. Exactly 300 must not raise the rank; the next 0.01 s adds 1.5
    // units and does.
    EXPECT_EQ(track->worldDistance(), 300.0f);
    EXPECT_EQ(PlayerData::instance()->rank, 0);
    Frames(1, 0.01f);
    EXPECT_EQ(PlayerData::instance()->rank, 1);
    const auto& events = engine::GetAnalytics().recorded();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "level_up");
    // The record in memory is dropped first, so the rank checked below can only have come from the
    // file.
    DropPlayerDataForTesting();
    PlayerData::Create();  // read back from the save file
    EXPECT_EQ(PlayerData::instance()->rank, 1);
}

// A rank at the largest int32 (read from a file) stays there instead of wrapping negative.
TEST_F(TrackManagerTest, TheHighestRankStaysTheHighest) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    PlayerData::instance()->rank = top;
    track->minSpeed = 150.0f;
    track->maxSpeed = 200.0f;
    track->StartMove(true);
    Frames(3, 0.25f);
    EXPECT_EQ(PlayerData::instance()->rank, top);
}

TEST_F(TrackManagerTest, TheHighestScoreStaysTheHighest) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    // Only 3 points of room are left, while a frame covers 37.5 units, so once the multiplier is 1
    // a single frame would pass the largest value. The score has to stop there, as signed overflow
    // is undefined in C++.
    track->SetScore(top - 3);
    track->minSpeed = 150.0f;
    track->maxSpeed = 200.0f;
    track->StartMove(true);
    Frames(3, 0.25f);
    EXPECT_EQ(track->score(), top);
}

TEST_F(TrackManagerTest, CountdownEndsInPlayAfterFiveOverOnePointFiveSeconds) {
    track->StartRoutine(track->Begin());
    // Loading the character spans frames, so the routine needs a few of them before the character
    // can be looked at.
    RunFrames(3);
    ASSERT_TRUE(track->isLoaded());
    ASSERT_NE(controller->character.Get(), nullptr);
    EXPECT_EQ(controller->character.Get()->characterName, "Boy");
    EXPECT_EQ(controller->currentLife(), controller->maxLife);
    EXPECT_GE(track->timeToStart(), 0.0f);
    // Five divided by 1.5 is about 3.33 s: after 31 frames the run must still stand, and the 4
    // frames below bring the total to 3.5 s, just past the end.
    Frames(31, 0.1f);  // 3.1 s: still counting
    EXPECT_FALSE(track->isMoving());
    Frames(4, 0.1f);
    EXPECT_FLOAT_EQ(track->timeToStart(), -1.0f);
    EXPECT_TRUE(track->isMoving());
    EXPECT_TRUE(controller->isRunning());
    EXPECT_FLOAT_EQ(track->speed(), track->minSpeed);
    const auto& events = engine::GetAnalytics().recorded();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "game_start");
}

TEST_F(TrackManagerTest, UnknownCharacterIsWarnedAboutAndNeverLoads) {
    PlayerData::instance()->characters = {"Nobody"};
    track->StartRoutine(track->Begin());
    RunFrames(5);
    EXPECT_FALSE(track->isLoaded());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Unable to load character Nobody."));
    // The countdown did not begin: -1 is also what timeToStart gives once a countdown is over.
    EXPECT_FLOAT_EQ(track->timeToStart(), -1.0f);
}

TEST_F(TrackManagerTest, SecondWindKeepsTheRunAndGrantsInvincibility) {
    BeginAndRun();
    Frames(10, 0.1f);
    int score = track->score();
    float distance = track->worldDistance();
    Character* character = controller->character.Get();
    size_t eventsBefore = engine::GetAnalytics().recorded().size();
    track->StopMove();
    track->SetRerun(true);
    track->StartRoutine(track->Begin());
    // A second wind counts down again, and 3.5 s is enough to get through it. The score and
    // distance may have grown a little by then, hence the checks for at least the old values.
    Frames(35, 0.1f);
    EXPECT_EQ(controller->character.Get(), character);
    EXPECT_EQ(engine::GetAnalytics().recorded().size(), eventsBefore);  // no second start event
    EXPECT_GE(track->score(), score);
    EXPECT_GE(track->worldDistance(), distance);
    EXPECT_TRUE(collider->invincible());
    // Invincibility outlasts the countdown but is gone 2.5 s later.
    Frames(25, 0.1f);
    EXPECT_FALSE(collider->invincible());
}

// A consumable with no effect of its own here, there to fill the inventory slot; its type is the
// key under which End returns it to the player's record.
class SpareLife : public Consumable {
  public:
    ConsumableType GetConsumableType() const override { return ConsumableType::EXTRALIFE; }
    std::string GetConsumableName() const override { return "Life"; }
    int GetPrice() const override { return 0; }
    int GetPremiumCost() const override { return 0; }
};

TEST_F(TrackManagerTest, EndGivesBackTheUnusedPowerUpAndTheCharacter) {
    BeginAndRun();
    engine::GameObject* model = &controller->character.Get()->gameObject();
    // The handle reads null once the object is destroyed; the plain pointer would dangle and could
    // not be checked after End.
    engine::Handle<engine::GameObject> modelHandle(model);
    controller->inventory = engine::CreateObject("Life")->AddComponent<SpareLife>();
    track->End();
    // Destroyed objects go at the end of a frame, so the handles are checked after one.
    RunFrames(1);
    EXPECT_EQ(PlayerData::instance()->consumables[ConsumableType::EXTRALIFE], 1);
    EXPECT_EQ(controller->inventory.Get(), nullptr);
    EXPECT_EQ(controller->character.Get(), nullptr);
    EXPECT_EQ(modelHandle.Get(), nullptr);
    EXPECT_FALSE(track->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
