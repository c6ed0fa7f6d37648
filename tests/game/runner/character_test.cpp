// The runner character: lanes, jumps and slides in track distance, and the collider's
// coins, obstacle hits with blinking invincibility, the death record and the game over.
#include <gtest/gtest.h>

#include "engine/render/shader_globals.h"
#include "game/content/Character.h"
#include "game/content/Coin.h"
#include "game/shell/GameEvents.h"
#include "tests/game/runner/runner_fixture.h"

namespace game {
namespace {

// Exercises the runner through direct calls on its controller and through objects laid on its
// collider. Each test first starts a run, since the controller ignores lane changes while it is
// not running. A contact is not felt when the object is created but in the frames stepped
// afterwards, so tests step a few before they check. The results are spread over the controller
// (lane, lives, coins), the track (movement, distance), the collider (invincibility, death record)
// and the player record.
class CharacterTest : public testing_support::RunnerFixture {
  protected:
    // A static trigger-free box on a layer, dropped onto the runner's collider node.
    engine::GameObject* Touching(const char* name, int layer) {
        engine::GameObject* thing = engine::CreateObject(name);
        thing->SetLayer(layer);
        // The position is taken once, at the call; the object does not follow the runner
        // afterwards.
        thing->transform().SetPosition(collider->transform().position());
        thing->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
        return thing;
    }
};

TEST_F(CharacterTest, LaneChangesStayWithinTheThreeLanes) {
    BeginAndRun();
    struct Case {
        int from, direction, lane;
        float x;
    };
    // The cases form one chain: each starts in the lane the one before ended in, beginning in the
    // middle lane 1. A step past lane 0 or 2 stays put, and the target x is the lane less 1.
    const Case cases[] = {
        {1, -1, 0, -1.0f}, {0, -1, 0, -1.0f}, {0, 1, 1, 0.0f}, {1, 1, 2, 1.0f}, {2, 1, 2, 1.0f}};
    for (const Case& c : cases) {
        ASSERT_EQ(controller->currentLane(), c.from);
        controller->ChangeLane(c.direction);
        EXPECT_EQ(controller->currentLane(), c.lane) << c.from << " by " << c.direction;
        EXPECT_FLOAT_EQ(controller->targetPosition().x, c.x);
    }
    controller->StopMoving();
    // From lane 2 a step of -1 would be allowed, so only the stopped run can explain the refusal.
    controller->ChangeLane(-1);  // not running: ignored
    EXPECT_EQ(controller->currentLane(), 2);
}

TEST_F(CharacterTest, JumpPeaksHalfwayAndTheNodeFollowsAtLaneSpeed) {
    track->minSpeed = 10.0f;
    track->maxSpeed = 20.0f;
    BeginAndRun();
    // Up to 10 units in a 0.1 s frame, so the node reaches its target at once and its height can
    // be compared with the jump's own curve.
    controller->laneChangeSpeed = 100.0f;
    Frames(10, 0.1f);  // distance 10
    ASSERT_NEAR(track->worldDistance(), 10.0f, 1e-3f);
    controller->Jump();
    EXPECT_TRUE(controller->isJumping());
    // Progress counts in track distance, not time: begun at 10 and over by 12, the jump is halfway
    // at 11.
    Frames(1, 0.1f);  // distance 11: the apex
    EXPECT_NEAR(collider->transform().localPosition().y, 1.2f, 1e-3f);
    Frames(1, 0.1f);  // distance 12: over
    EXPECT_FALSE(controller->isJumping());
    controller->laneChangeSpeed = 1.0f;
    controller->Slide();
    EXPECT_TRUE(controller->isSliding());
    controller->Jump();  // a jump ends the slide
    EXPECT_FALSE(controller->isSliding());
    glm::vec3 before = collider->transform().localPosition();
    Frames(1, 0.1f);
    // With a lane speed of 1 the node may move at most 0.1 in a 0.1 s frame, however far off the
    // jump's target is.
    EXPECT_LE(glm::length(collider->transform().localPosition() - before), 0.1f + 1e-4f);
}

TEST_F(CharacterTest, SlideFlattensTheBoxAndItsEndRestoresIt) {
    BeginAndRun();
    engine::BoxCollider* box = collider->collider();
    box->SetSize({1.0f, 2.0f, 1.0f});
    // The box stands on y = 0. Halving both height and centre keeps it there: 1 - 2/2 and 0.5 -
    // 1/2 are both 0.
    box->SetCenter({0.0f, 1.0f, 0.0f});
    controller->Slide();
    EXPECT_FLOAT_EQ(box->size().y, 1.0f);
    EXPECT_FLOAT_EQ(box->center().y, 0.5f);
    controller->StopSliding();
    EXPECT_FLOAT_EQ(box->size().y, 2.0f);
    EXPECT_FLOAT_EQ(box->center().y, 1.0f);
}

TEST_F(CharacterTest, HitsCostLivesWithInvincibilityAndTheLastFillsTheDeathRecord) {
    BeginAndRun();
    // A count other than zero, so the death record below shows that it was really filled.
    controller->SetCoins(4);
    for (int hit = 1; hit <= 3; ++hit) {
        Touching("Obstacle", CharacterCollider::k_ObstacleLayer);
        Frames(2, 0.02f);
        EXPECT_EQ(controller->currentLife(), 3 - hit) << "hit " << hit;
        EXPECT_FALSE(track->isMoving());
        if (hit < 3) {
            EXPECT_TRUE(collider->invincible());
            Touching("Second", CharacterCollider::k_ObstacleLayer);  // within the 2 s
            Frames(2, 0.02f);
            EXPECT_EQ(controller->currentLife(), 3 - hit);
            // 2.2 s, just past the 2 s of invincibility; the blinking must have left its shader
            // value at 0 too.
            Frames(11, 0.2f);
            EXPECT_FALSE(collider->invincible());
            EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(engine::kBlinkingValue), 0.0f);
            // A hit stops the track, so it is set moving again for the next round. After the third
            // it stays stopped, and the recorded distance can still be compared with the track's.
            track->StartMove(true);
        }
    }
    EXPECT_EQ(collider->deathData().character, "Boy");
    EXPECT_EQ(collider->deathData().coins, 4);
    EXPECT_FLOAT_EQ(collider->deathData().worldDistance, track->worldDistance());
}

TEST_F(CharacterTest, CoinsCountThreeTimesWhileTheDoublerRuns) {
    BeginAndRun();
    PlayerData::instance()->coins = 10;
    engine::GameObject* coin = Touching("Coin", CharacterCollider::k_CoinsLayer);
    coin->AddComponent<Coin>();
    // Listed as a coin the magnet is already pulling; picking it up must also take it off this
    // list.
    collider->magnetCoins.emplace_back(coin);
    // With 2 here one coin counts as 3, in the run and in the player record, which goes from 10 to
    // 13.
    track->MultiplyCoinTwice = 2;
    Frames(2, 0.02f);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(controller->coins(), 3);
    EXPECT_EQ(PlayerData::instance()->coins, 13);
    EXPECT_TRUE(collider->magnetCoins.empty());
    engine::GameObject* premium = Touching("Premium", CharacterCollider::k_CoinsLayer);
    premium->AddComponent<Coin>()->isPremium = true;
    // Switched off so that the premium pick-up is counted plainly as 1; the ordinary coins stay at
    // 3.
    track->MultiplyCoinTwice = 0;
    Frames(2, 0.02f);
    EXPECT_EQ(controller->premium(), 1);
    EXPECT_EQ(controller->coins(), 3);
}

TEST_F(CharacterTest, TutorialStopDisappearsAndGameOverEmptiesTheLives) {
    BeginAndRun();
    engine::GameObject* stop = Touching("Stop", 0);
    // The tag marks the object as a tutorial stop; the box itself is like the others.
    stop->SetTag("FTUEStopTime");
    Frames(2, 0.02f);
    EXPECT_FALSE(stop->activeSelf());
    // Two lives left, so reaching 0 shows that the event empties them all rather than taking one.
    controller->SetCurrentLife(2);
    GameEvents::GameOver();
    // No frame is stepped in between: the listeners act within the GameOver call itself.
    EXPECT_EQ(controller->currentLife(), 0);
    EXPECT_FALSE(controller->isRunning());
    EXPECT_FALSE(track->isMoving());
}

}  // namespace
}  // namespace game
