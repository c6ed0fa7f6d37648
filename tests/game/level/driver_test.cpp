// The runner rides the vehicle of every level, upright, facing the way it drives and whole,
// on the first run of a launch and after "Run again".
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/content/Character.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

// A failure names what is wrong with the ride.
testing::AssertionResult RidesUpright() {
    // The pointers are checked before the geometry that dereferences them, and the first condition
    // that fails supplies the message.
    engine::GameObject* vehicle = engine::FindWithTag("Player1");
    CharacterInputController* runner = TrackManager::instance()->characterController.Get();
    Character* model = runner ? runner->character.Get() : nullptr;
    if (!vehicle || !model) return testing::AssertionFailure() << "no vehicle or no runner model";
    if (runner->gameObject().parent() != vehicle)
        return testing::AssertionFailure() << "the runner is not on the vehicle";
    // Asks about the whole chain of parents, so a model under a hidden object counts as hidden
    // too.
    if (!model->gameObject().activeInHierarchy())
        return testing::AssertionFailure() << "the runner's model is hidden";
    // Turns the model's own up and forward axes into world space; their dot products with unit
    // vectors are cosines.
    glm::vec3 up = model->transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 ahead = model->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    float upright = glm::dot(up, glm::vec3(0.0f, 1.0f, 0.0f));
    float facing = glm::dot(ahead, vehicle->transform().forward());
    // A cosine of 0.95 allows about 18 degrees. Upright is measured against the world and facing
    // against the vehicle, so a turn of the course is no failure but a tipping vehicle is.
    if (upright < 0.95f || facing < 0.95f)
        return testing::AssertionFailure() << "upright " << upright << ", facing " << facing;
    // Being a child of the vehicle doesn't prove the model is near it, so the distance is measured
    // as well.
    glm::vec3 seat = model->transform().position() - vehicle->transform().position();
    if (glm::length(seat) > 1.5f)
        return testing::AssertionFailure() << "the runner is " << glm::length(seat) << " away";
    return testing::AssertionSuccess();
}

// The parameter is the number of the level to launch at.
class DriverTest : public testing::TestWithParam<int> {};

TEST_P(DriverTest, TheRunnerRidesUprightInTheLevel) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(GetParam()));
    ASSERT_TRUE(game.Press("Drive!"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.Frames(30);
    EXPECT_TRUE(RidesUpright());
    int crooked = 0;  // frames the runner was not upright on the way, over the bridges too
    std::string first;
    game.DriveToResult(true, 4000, [&] {
        // Frames outside play are skipped, since the ride is judged only while IsStart is 1.
        if (game.prefs().GetInt("IsStart") != 1) return;
        testing::AssertionResult ride = RidesUpright();
        // The count rises only on a bad frame, and the message is kept when it was still 0: with
        // bad frames 12 and 13, the text is from 12 and the count ends at 2.
        if (!ride && crooked++ == 0) first = ride.message();
    });
    EXPECT_EQ(crooked, 0) << first;
}

// Range leaves out its end, so the levels run from 1 to 11.
INSTANTIATE_TEST_SUITE_P(EveryLevel, DriverTest, testing::Range(1, 12),
                         testing::PrintToStringParamName());

TEST(Driver, AfterRunAgainTheRunnerRidesAgain) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.Press("Drive!"));
    // No finger is held during this run; the test just waits for the control that is offered once
    // it has ended.
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("No thanks") != nullptr; }, 3000));
    ASSERT_TRUE(game.Press("No thanks"));
    ASSERT_TRUE(game.Press("Run again"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.Frames(30);
    EXPECT_TRUE(RidesUpright());
}

}  // namespace
}  // namespace game
