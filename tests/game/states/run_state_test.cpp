// The run state through the state stack: the display's figures, the death, the two-second
// wait and the second chance bought with premium, pausing (focus loss during the countdown
// included), and the run modifiers' ends.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/runner/Modifier.h"
#include "tests/game/states/run_state_fixture.h"

namespace game {
namespace testing_support {
// Runs the game's state stack frame by frame and checks what a player would notice: the texts,
// which panels are shown, the time scale, the paused sound and the state on top. Each test enters
// the run through the manager, then changes the track, the controller or the player record
// directly and lets frames pass so that the run state reacts. Waits are given as a number of
// frames times a frame length, so the lengths matter as much as the counts. Run modifiers are put
// on the state before it is entered.
GRIMBLE_COMPONENT(StubState)
}  // namespace testing_support

namespace {

using RunStateTest = testing_support::RunStateFixture;

TEST_F(RunStateTest, CountdownShowsItsSecondShrinking) {
    EnterRun();
    const int frames = 6;  // each under the engine's longest frame
    // The countdown falls by 1.5 a second, so the distance to 2.2 is divided by 1.5 to get seconds
    // and then shared among the frames. From a full 5 that is 2.8 / 1.5 = 1.87 s, or about 0.31 s
    // a frame.
    Frames(frames, (track->timeToStart() - 2.2f) / 1.5f / frames);
    ASSERT_NEAR(track->timeToStart(), 2.2f, 1e-4f);
    engine().RunFrame(0.0f);  // the display follows one frame behind the routine
    EXPECT_TRUE(run->countdownText->gameObject().activeSelf());
    // With 2.2 left the text is rounded up to 3, and the scale of 0.8 is one less the fraction
    // 0.2.
    EXPECT_EQ(run->countdownText->text, "3");
    EXPECT_NEAR(run->countdownText->transform().localScale().x, 0.8f, 1e-3f);
    CountDown();
    // Once the countdown is over, the text is expected to be scaled to nothing; its active flag is
    // not looked at.
    EXPECT_EQ(run->countdownText->transform().localScale(), glm::vec3(0.0f));
}

TEST_F(RunStateTest, DisplayShowsTheRunsFigures) {
    EnterRunAndCountDown();
    track->StopMove();
    // Picks the speed that covers the missing distance in the three frames of 0.1 s below: with 30
    // already run, 93.9 / 0.3 = 313 a second. The target of 123.9 shows that the text cuts the
    // fraction off, as rounding would give 124m.
    track->minSpeed = (123.9f - track->worldDistance()) / 0.3f;
    track->maxSpeed = track->minSpeed * 2.0f;
    track->StartMove(true);
    Frames(3, 0.1f);
    track->StopMove();
    ASSERT_NEAR(track->worldDistance(), 123.9f, 1e-3f);
    track->AddModifier([](int m) { return m * 2; });
    // The track has to be moving for the multiplier to be worked out, but a frame of no length
    // adds no distance, so 123.9 stands. It is stopped again before the longer frame that
    // refreshes the display.
    track->StartMove(false);
    engine().RunFrame(0.0f);  // the multiplier is worked out as the track advances
    track->StopMove();
    controller->SetCoins(7);
    controller->SetPremium(4);
    controller->SetCurrentLife(2);
    engine().RunFrame(0.1f);
    EXPECT_EQ(run->distanceText->text, "123m");
    EXPECT_EQ(run->multiplierText->text, "x 2");
    EXPECT_EQ(run->scoreText->text, std::to_string(track->score()));
    EXPECT_EQ(run->coinText->text, "7");
    EXPECT_EQ(run->premiumText->text, "4");
    engine::GameObject* hearts = run->lifeRectTransform.Get();
    // Two lives light the hearts at index 0 and 1; index 1 is the last white one and index 2 the
    // first black one.
    EXPECT_EQ(hearts->GetChild(1)->GetComponent<engine::ui::Image>()->color,
              engine::Color::White());
    EXPECT_EQ(hearts->GetChild(2)->GetComponent<engine::ui::Image>()->color,
              engine::Color::Black());
}

struct SecondChanceCase {
    int premiumBefore;
    bool offered;
};

// Joins the run fixture with a test parameter, so that each balance gets a freshly set up run.
class SecondChanceTest : public RunStateTest,
                         public testing::WithParamInterface<SecondChanceCase> {};

TEST_P(SecondChanceTest, PremiumButtonNeedsThreePremium) {
    PlayerData::instance()->premium = GetParam().premiumBefore;
    EnterRunAndCountDown();
    DieAndWait();
    // The run already counts as finished, yet the game-over state has not been entered: the popup
    // holds the stack on the run until the player chooses.
    EXPECT_TRUE(run->finished());
    EXPECT_TRUE(Shown(run->gameOverPopup));
    EXPECT_FALSE(Shown(run->adsForLifeButton));
    EXPECT_EQ(run->premiumForLifeButton->interactable, GetParam().offered);
    EXPECT_EQ(run->premiumCurrencyOwned->text, std::to_string(GetParam().premiumBefore));
    EXPECT_EQ(gameOver->entered, 0);
}

// The two balances lie on either side of the price of three: 2 is refused, 3 is just enough.
INSTANTIATE_TEST_SUITE_P(Balances, SecondChanceTest,
                         testing::Values(SecondChanceCase{2, false}, SecondChanceCase{3, true}),
                         [](const testing::TestParamInfo<SecondChanceCase>& p) {
                             // Gives names such as "2Premium"; they must be unique and made of
                             // letters, digits or underscores.
                             return std::to_string(p.param.premiumBefore) + "Premium";
                         });

TEST_F(RunStateTest, SecondChanceTakesThreePremiumOnceAndTheNextDeathEndsTheRun) {
    PlayerData::instance()->premium = 1;
    EnterRunAndCountDown();
    // The run's own count and the player's total are separate figures, so both are set by hand: 1
    // owned before plus 2 picked up makes 3.
    controller->SetPremium(2);  // picked up in this run, already in the player's total
    PlayerData::instance()->premium = 3;
    DieAndWait();
    run->PremiumForLife();
    run->PremiumForLife();  // a second press of the popup counts nothing
    EXPECT_EQ(PlayerData::instance()->premium, 0);
    // The price of 3 is more than the 2 picked up in this run, and the run's count ends at 0, not
    // below it.
    EXPECT_EQ(controller->premium(), 0);
    EXPECT_EQ(controller->currentLife(), 1);
    EXPECT_TRUE(track->isRerun());
    EXPECT_FALSE(run->finished());
    EXPECT_FALSE(Shown(run->gameOverPopup));
    CountDown();  // a new countdown
    EXPECT_TRUE(track->isMoving());
    // The second chance is spent, so this death goes on to the game-over state without waiting at
    // the popup.
    DieAndWait();
    EXPECT_EQ(gameOver->entered, 1);
    EXPECT_EQ(manager->topState(), gameOver);
}

TEST_F(RunStateTest, FocusLossDuringTheCountdownPausesWithTheMenuUntilResumed) {
    EnterRun();
    Frames(2, 0.25f);
    float left = track->timeToStart();
    ASSERT_GT(left, 0.0f);
    engine().NotifyFocus(false);
    EXPECT_EQ(engine::GetTime().timeScale(), 0.0f);
    EXPECT_TRUE(engine::FindAudio()->listener().paused());
    EXPECT_TRUE(Shown(run->pauseMenu));
    EXPECT_FALSE(Shown(run->wholeUI));
    // These 5 s would outlast the whole countdown; the time left must not change because the time
    // scale is zero.
    Frames(20, 0.25f);
    EXPECT_EQ(track->timeToStart(), left);
    engine().NotifyFocus(true);  // coming back does not resume
    EXPECT_TRUE(Shown(run->pauseMenu));
    run->Resume();
    EXPECT_FALSE(Shown(run->pauseMenu));
    EXPECT_FALSE(track->isMoving());  // it was not moving when paused
    Frames(1, 0.25f);
    // One frame of 0.25 s at 1.5 a second takes off 0.375, so the countdown goes on from where it
    // stopped and does not start afresh.
    EXPECT_NEAR(track->timeToStart(), left - 0.375f, 1e-4f);
    EXPECT_FALSE(track->isMoving());
    CountDown();
    EXPECT_TRUE(track->isMoving());
}

TEST_F(RunStateTest, PauseWhileMovingStopsTheTrackAndResumeKeepsTheSpeed) {
    EnterRunAndCountDown();
    run->Pause(false);  // the tutorial's stop: no menu
    EXPECT_FALSE(Shown(run->pauseMenu));
    EXPECT_FALSE(track->isMoving());
    engine().NotifyPause(true);  // already paused: nothing changes
    EXPECT_FALSE(Shown(run->pauseMenu));
    run->Resume();
    // Resume gives back the movement from before the pause: this track was running, while one
    // paused in its countdown stays still.
    EXPECT_TRUE(track->isMoving());
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
    EXPECT_FALSE(engine::FindAudio()->listener().paused());
}

TEST_F(RunStateTest, TutorialStopPausesTheRunOnTopWithoutTheMenu) {
    EnterRunAndCountDown();
    engine::GameObject* stop = engine::CreateObject("Stop");
    stop->SetTag("FTUEStopTime");
    // Placed right on the character's collider, the box is touched within two short frames, with
    // no need to run up to it.
    stop->transform().SetPosition(collider->transform().position());
    stop->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
    Frames(2, 0.02f);
    EXPECT_FALSE(stop->activeSelf());
    EXPECT_EQ(engine::GetTime().timeScale(), 0.0f);
    EXPECT_FALSE(Shown(run->pauseMenu));
    EXPECT_FALSE(track->isMoving());
}

TEST_F(RunStateTest, AFinishedRunOrAnotherTopStateIsNotPaused) {
    engine().NotifyFocus(false);  // on the loadout
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
    EnterRunAndCountDown();
    controller->SetCurrentLife(0);
    // One frame of 0.1 s lands inside the two-second wait: the character is dead, but neither the
    // popup nor the game-over state is up yet.
    engine().RunFrame(0.1f);
    engine().NotifyPause(true);
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
    EXPECT_FALSE(Shown(run->pauseMenu));
}

TEST_F(RunStateTest, QuitToLoadoutEndsTheRun) {
    EnterRunAndCountDown();
    // Quitting from a paused run means that the time scale and the sound must be set going again
    // along the way.
    run->Pause();
    run->QuitToLoadout();
    EXPECT_EQ(manager->topState(), loadout);
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
    EXPECT_FALSE(engine::FindAudio()->listener().paused());
    EXPECT_FALSE(track->gameObject().activeSelf());
    EXPECT_FALSE(Shown(run->canvas));
}

TEST_F(RunStateTest, LimitedLengthRunEndsAtItsDistanceAndGoesBackToTheLoadout) {
    run->currentModifier = std::make_unique<LimitedLengthRun>(500.0f);
    EnterRunAndCountDown();
    // At 100 to 110 a second a frame of 0.25 s covers 25 to 27.5, so the 500 are reached in about
    // twenty frames.
    track->minSpeed = 100.0f;
    track->maxSpeed = 110.0f;
    track->StartMove(true);
    while (track->worldDistance() < 500.0f) {
        // Checked before each frame, so a death short of the distance fails here. The expected
        // death falls on the frame that ends the loop and is checked after it.
        ASSERT_GT(controller->currentLife(), 0) << "at " << track->worldDistance();
        engine().RunFrame(0.25f);
    }
    EXPECT_EQ(controller->currentLife(), 0);  // on the tick that reached 500
    Frames(22, 0.1f);
    EXPECT_EQ(manager->topState(), loadout);
    EXPECT_FALSE(Shown(run->gameOverPopup));
    EXPECT_EQ(gameOver->entered, 0);
}

TEST_F(RunStateTest, SingleLifeRunKeepsOneLife) {
    run->currentModifier = std::make_unique<SingleLifeRun>();
    EnterRun();
    EXPECT_EQ(controller->currentLife(), 1);
    // The limit is applied again while the run ticks, not just on entry, so one frame brings the
    // count back to 1.
    controller->SetCurrentLife(2);  // an extra life
    engine().RunFrame(0.1f);
    EXPECT_EQ(controller->currentLife(), 1);
}

TEST_F(RunStateTest, SeededRunSeedsTheTrackByTheWeek) {
    struct WeekCase {
        int januaryDay;
        int seed;
    };
    // The 6th and the 7th are the two sides of the first change of seed, which fits the day of the
    // year divided by 7 in whole numbers: 6 / 7 = 0, 7 / 7 = 1.
    for (WeekCase c : {WeekCase{1, 0}, WeekCase{6, 0}, WeekCase{7, 1}}) {
        // The case is captured by value because the clock outlives the loop. The last one, 7
        // January, is still set when the run below is entered, hence the track seed of 1.
        engine::GetTime().SetClockForTesting(
            [c] { return engine::MakeLocalDateTime(2026, 1, c.januaryDay, 12, 0, 0); });
        EXPECT_EQ(SeededRun().seed(), c.seed) << c.januaryDay << " January";
    }
    run->currentModifier = std::make_unique<SeededRun>();
    EnterRun();
    EXPECT_EQ(track->trackSeed(), 1);
}

}  // namespace
}  // namespace game
