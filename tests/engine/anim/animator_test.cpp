/*
 * Steps an Animator through controllers written as JSON and checks its current state, the notes
 * its states leave and the pose of the Body child. Documents are dumped to text and read by
 * AnimatorController::FromText, so parsing is exercised along with playing. NoteState and the
 * shared Notices() list record the order of entering and leaving. Later tests put controllers and
 * clip sets in content files and let engine frames do the stepping; the last suite feeds in faulty
 * documents and looks for the reason given.
 */
#include "engine/anim/animator.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::EngineFixture;
using Json = nlohmann::json;

// Behaviours are made from the controller's text, so a test holds no pointer to them; they leave
// their trace in this static list. It outlives a test, so the fixture clears it before setting a
// controller.
std::vector<std::string>& Notices() {
    static std::vector<std::string> notices;
    return notices;
}

// Writes "enter <label>" and "exit <label>" as its state is entered and left.
class NoteState : public StateBehaviour {
  public:
    static void Reflect(RecordBuilder<NoteState>& r) { r.Field("label", &NoteState::label); }
    void OnStateEnter(Animator&, int) override { Notices().push_back("enter " + label); }
    void OnStateExit(Animator&, int) override { Notices().push_back("exit " + label); }
    std::string label;
};
// Lets the text in "type" find the class. A name that is not registered, such as Ghost in the
// fault cases, gets the controller refused.
GRIMBLE_STATE_BEHAVIOUR(NoteState)

Json Note(const std::string& label) {
    return Json::array({{{"type", "NoteState"}, {"fields", {{"label", label}}}}});
}

// A runner: idles, runs while "Moving", jumps on "Jumping" at "JumpSpeed" and lands back on
// its run, is hit from anywhere, and dances when "Dance" is 2 at the middle of an idle pass.
Json RunnerController() {
    // Keys are pairs of time and value: y climbs from 0 to 2 by 0.5 s and is back at 0 by 1 s.
    // "Body" is the path of the animated child.
    Json bodyUpAndDown = {{"path", "Body"},
                          {"property", "position"},
                          {"keys", {{0, {0, 0, 0}}, {0.5, {0, 2, 0}}, {1, {0, 0, 0}}}}};
    // A condition without a "mode" wants its bool or trigger set. A transition without a
    // "duration" switches within one step, while Run to Jump overlaps the two states for 0.2 s.
    // "exitTime" counts in passes of the state, so 1 is the end of a jump or a hit. Idle and Hit
    // have no clip, and the tests count on a pass of one second for them.
    return {
        {"parameters",
         {{{"name", "Moving"}, {"type", "bool"}},
          {{"name", "Jumping"}, {"type", "bool"}},
          {{"name", "JumpSpeed"}, {"type", "float"}, {"default", 1}},
          {{"name", "Hit"}, {"type", "trigger"}},
          {{"name", "Dance"}, {"type", "int"}}}},
        {"clips",
         {{"Jump", {{"length", 1}, {"tracks", {bodyUpAndDown}}}},
          {"Run", {{"length", 0.5}, {"tracks", Json::array()}}}}},
        {"layers",
         {{{"name", "Base"},
           {"default", "Idle"},
           {"states",
            {{{"name", "Idle"}, {"behaviours", Note("idle")}},
             {{"name", "Run"}, {"clip", "Run"}, {"behaviours", Note("run")}},
             {{"name", "Jump"},
              {"clip", "Jump"},
              {"loop", false},
              {"speedParameter", "JumpSpeed"},
              {"behaviours", Note("jump")}},
             {{"name", "Hit"}, {"loop", false}, {"behaviours", Note("hit")}},
             {{"name", "Dance"}}}},
           {"transitions",
            {{{"from", "Idle"}, {"to", "Run"}, {"conditions", {{{"parameter", "Moving"}}}}},
             {{"from", "Run"},
              {"to", "Idle"},
              {"conditions", {{{"parameter", "Moving"}, {"mode", "false"}}}}},
             {{"from", "Run"},
              {"to", "Jump"},
              {"duration", 0.2},
              {"conditions", {{{"parameter", "Jumping"}}}}},
             {{"from", "Jump"}, {"to", "Run"}, {"exitTime", 1}},
             {{"from", "*"}, {"to", "Hit"}, {"conditions", {{{"parameter", "Hit"}}}}},
             {{"from", "Hit"}, {"to", "Run"}, {"exitTime", 1}},
             {{"from", "Idle"},
              {"to", "Dance"},
              {"exitTime", 0.5},
              {"conditions", {{{"parameter", "Dance"}, {"mode", "equals"}, {"value", 2}}}}}}}}}}};
}

class AnimatorTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Boot();
        Notices().clear();
        GameObject* runner = CreateObject("Runner");
        body_ = CreateObject("Body", runner);
        animator_ = runner->AddComponent<Animator>();
        std::string error;
        auto controller = AnimatorController::FromText(RunnerController().dump(), &error);
        ASSERT_TRUE(controller) << error;
        animator_->SetController(AssetRef<AnimatorController>("runner", controller));
    }

    void Steps(int count, float seconds = 0.05f) {
        for (int i = 0; i < count; ++i) animator_->Step(seconds);
    }

    GameObject* body_ = nullptr;
    Animator* animator_ = nullptr;
};

// Without a duration the old state is left before the new one is entered, both inside one step.
// Idle is already current before the first step.
TEST_F(AnimatorTest, BoolsMoveBetweenStatesAndTheDefaultIsEnteredFirst) {
    EXPECT_EQ(animator_->CurrentStateName(), "Idle");
    Steps(1);
    animator_->SetBool("Moving", true);
    Steps(1);
    EXPECT_TRUE(animator_->IsInState(0, "Run"));
    animator_->SetBool("Moving", false);
    Steps(1);
    EXPECT_EQ(animator_->CurrentStateName(), "Idle");
    EXPECT_THAT(Notices(),
                ElementsAre("enter idle", "exit idle", "enter run", "exit run", "enter idle"));
}

// A trigger is a flag, not a count: set twice before a step, it still allows one hit. Were one
// left over, the "*" transition would fire again in the 1.5 s spent back in Run.
TEST_F(AnimatorTest, ATriggerIsConsumedByTheOneTransitionItAllows) {
    animator_->SetBool("Moving", true);
    Steps(1);
    animator_->SetTrigger("Hit");
    animator_->SetTrigger("Hit");
    Steps(1);
    EXPECT_EQ(animator_->CurrentStateName(), "Hit");
    Steps(21);  // the hit plays out (one second) and hands back to the run
    EXPECT_EQ(animator_->CurrentStateName(), "Run");
    Steps(30);
    EXPECT_EQ(animator_->CurrentStateName(), "Run");
}

// The "*" transition leaves out its own target, so a second hit during Hit neither restarts the
// state nor calls its behaviours.
TEST_F(AnimatorTest, AnyStateDoesNotReenterTheStateItIsIn) {
    animator_->SetTrigger("Hit");
    Steps(1);
    Notices().clear();
    animator_->SetTrigger("Hit");
    Steps(1);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(animator_->CurrentStateName(), "Hit");
}

// The jump clip lasts 1 s, so its end comes after 1 / jumpSpeed seconds: 0.5 s or 10 steps at
// speed 2, 2 s or 40 steps at speed 0.5. One step less gives 9 and 39.
struct ExitCase {
    float jumpSpeed;
    int stepsStillJumping;  // steps of 0.05 s from the jump's start, one short of its end
};

// AnimatorTest already brings testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class JumpExitTest : public AnimatorTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(JumpExitTest, ExitTimeWaitsForTheClipAtItsParameterSpeed) {
    animator_->SetBool("Moving", true);
    animator_->SetFloat("JumpSpeed", GetParam().jumpSpeed);
    Steps(1);
    animator_->SetBool("Jumping", true);
    Steps(1);
    // Turned off once the jump has begun; left on, it would allow another jump as soon as Run is
    // current again.
    animator_->SetBool("Jumping", false);
    Steps(4);  // the 0.2 s cross-fade into the jump
    EXPECT_EQ(animator_->CurrentStateName(), "Jump");
    // The fade counts towards the jump's own time, so its four steps are taken off. At speed 2
    // this leaves 5: 9 steps in all, 0.9 of the clip.
    Steps(GetParam().stepsStillJumping - 4);
    EXPECT_EQ(animator_->CurrentStateName(), "Jump");
    Steps(2);
    EXPECT_EQ(animator_->CurrentStateName(), "Run");
}

INSTANTIATE_TEST_SUITE_P(Speeds, JumpExitTest,
                         testing::Values(ExitCase{1.0f, 19}, ExitCase{2.0f, 9}, ExitCase{0.5f, 39}),
                         [](const testing::TestParamInfo<ExitCase>& p) {
                             // Test names take letters, digits and underscores, so a speed such as
                             // 0.5 cannot go in with its point.
                             return "Speed" + ::testing_support::CaseNumber(p.param.jumpSpeed);
                         });

// On a looping state the exit time is a moment to be crossed, not a threshold. Dance is set after
// 0.5 has gone by, so the change waits for 1.5, which the last two steps pass at 1.6.
TEST_F(AnimatorTest, ALoopingStateOffersItsExitTimeOncePerPass) {
    Steps(12);  // 0.6 of the first idle pass: the middle went by without a dance
    animator_->SetInteger("Dance", 2);
    Steps(1);
    EXPECT_EQ(animator_->CurrentStateName(), "Idle");
    Steps(17);  // 1.45
    EXPECT_EQ(animator_->CurrentStateName(), "Idle");
    Steps(2);
    EXPECT_EQ(animator_->CurrentStateName(), "Dance");
}

// During a timed change both states are live: the new one is entered as the fade starts and the
// old one left when it is over, the reverse of an instant change.
TEST_F(AnimatorTest, TimedTransitionsEnterFirstAndLeaveAtTheEndAndPlayRestarts) {
    animator_->SetBool("Moving", true);
    Steps(1);
    Notices().clear();
    animator_->SetBool("Jumping", true);
    Steps(1);
    EXPECT_TRUE(animator_->IsInTransition());
    EXPECT_THAT(Notices(), ElementsAre("enter jump"));
    Steps(4);
    EXPECT_THAT(Notices(), ElementsAre("enter jump", "exit run"));
    Notices().clear();
    // Play acts at once, without a step, and restarts even the current state, unlike the "*"
    // transition.
    animator_->Play("Jump");
    EXPECT_THAT(Notices(), ElementsAre("exit jump", "enter jump"));
    EXPECT_EQ(animator_->NormalizedTime(), 0.0f);
}

// Halfway between y 0 at time 0 and y 2 at 0.5, y is 1: values run straight from key to key.
// JumpSpeed keeps its default of 1, so clip time equals stepped time.
TEST_F(AnimatorTest, ClipsPoseTheChildrenAlongTheirKeys) {
    animator_->SetBool("Moving", true);
    Steps(1);
    animator_->Play("Jump");
    Steps(1, 0.25f);
    EXPECT_NEAR(body_->transform().localPosition().y, 1.0f, 1e-5f);
    Steps(1, 0.25f);
    EXPECT_NEAR(body_->transform().localPosition().y, 2.0f, 1e-5f);
}

// Misuse is logged and otherwise ignored. Had the float been turned into a bool, Moving would be
// true and the step would end in Run.
TEST_F(AnimatorTest, UnknownParametersAndWrongTypesWarnAndChangeNothing) {
    animator_->SetBool("Flying", true);
    animator_->SetFloat("Moving", 1.0f);
    animator_->Play("Swim");
    Steps(1);
    EXPECT_EQ(animator_->CurrentStateName(), "Idle");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "no parameter \"Flying\""));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "parameter \"Moving\" is a bool, not a float"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "no state \"Swim\""));
}

// A clip of one key: the body held at value.
Json Hold(const std::string& property, Json value) {
    // A single key gives the same value at any time, so the blending tests below measure weights
    // alone.
    return {{"length", 1},
            {"tracks", {{{"path", "Body"}, {"property", property}, {"keys", {{0, value}}}}}}};
}

// The step that starts the fade does not advance it; the second brings it to 0.1 of 0.4 s, a
// quarter. So y is 4 * 0.75 = 3 and x is -2 * 0.25 = -0.5. With no "default" given, the layer
// starts in A, its first state.
TEST_F(AnimatorTest, ACrossFadeBlendsTheTwoStatesPoses) {
    Json doc = {
        {"parameters", {{{"name", "Go"}, {"type", "bool"}}}},
        {"clips", {{"Up", Hold("position", {0, 4, 0})}, {"Left", Hold("position", {-2, 0, 0})}}},
        {"layers",
         {{{"name", "Base"},
           {"states", {{{"name", "A"}, {"clip", "Up"}}, {{"name", "B"}, {"clip", "Left"}}}},
           {"transitions",
            {{{"from", "A"},
              {"to", "B"},
              {"duration", 0.4},
              {"conditions", {{{"parameter", "Go"}}}}}}}}}}};
    std::string error;
    auto controller = AnimatorController::FromText(doc.dump(), &error);
    ASSERT_TRUE(controller) << error;
    animator_->SetController(AssetRef<AnimatorController>("fade", controller));
    animator_->SetBool("Go", true);
    Steps(1, 0.1f);  // the fade begins
    Steps(1, 0.1f);
    EXPECT_NEAR(body_->transform().localPosition().x, -0.5f, 1e-5f);
    EXPECT_NEAR(body_->transform().localPosition().y, 3.0f, 1e-5f);
}

// Half of Upper's (-2, 0, 0) over half of Base's (0, 4, 0) gives (-1, 2, 0). Clip "Turn" has just
// a rotation track, so even at weight 1 Upper then leaves the position to the layer below and y is
// 4.
TEST_F(AnimatorTest, ALayerBlendsOverTheOneBelowByItsWeight) {
    Json doc = {
        {"clips",
         {{"Up", Hold("position", {0, 4, 0})},
          {"Turn", Hold("rotation", {0, 90, 0})},
          {"Left", Hold("position", {-2, 0, 0})}}},
        {"layers",
         {{{"name", "Base"}, {"states", {{{"name", "A"}, {"clip", "Up"}}}}},
          {{"name", "Upper"},
           {"weight", 0.5},
           {"states", {{{"name", "B"}, {"clip", "Left"}}, {{"name", "C"}, {"clip", "Turn"}}}}}}}};
    std::string error;
    auto controller = AnimatorController::FromText(doc.dump(), &error);
    ASSERT_TRUE(controller) << error;
    animator_->SetController(AssetRef<AnimatorController>("layers", controller));
    Steps(1);
    EXPECT_NEAR(body_->transform().localPosition().x, -1.0f, 1e-5f);
    EXPECT_NEAR(body_->transform().localPosition().y, 2.0f, 1e-5f);
    animator_->Play("C", 1);
    animator_->SetLayerWeight(1, 1.0f);
    Steps(1);
    EXPECT_NEAR(body_->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(body_->transform().localPosition().y, 4.0f, 1e-5f);
}

// Does not boot in SetUp: the content files have to exist before a test builds its engine and
// loads them.
class AnimatorFileTest : public EngineFixture {};

TEST_F(AnimatorFileTest, SceneAnimatorPlaysItsControllerAssetEveryFrame) {
    Json controller = {
        {"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
        {"clips", {{"Up", Hold("position", {0, 4, 0})}}},
        {"layers",
         {{{"name", "Base"},
           {"states", {{{"name", "A"}}, {{"name", "B"}, {"clip", "Up"}}}},
           {"transitions",
            {{{"from", "A"}, {"to", "B"}, {"conditions", {{{"parameter", "Go"}}}}}}}}}}};
    WriteContentFile("anim/runner.json", controller.dump());
    // Cut off in the middle. LoadContent still succeeds; the fault shows when this asset itself is
    // loaded.
    WriteContentFile("anim/broken.json", "{\"layers\": [");
    WriteContentFile("manifest.json", R"({
        "scenes": [{"name": "s", "file": "s.json"}],
        "assets": [{"key": "Runner", "kind": "animator", "file": "anim/runner.json"},
                   {"key": "Broken", "kind": "animator", "file": "anim/broken.json"}]})");
    WriteContentFile("s.json", R"({"objects": [{"name": "Runner", "children": [{"name": "Body"}],
        "components": [{"type": "Animator", "fields": {"controller": {"asset": "Runner"}}}]}]})");
    engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
    std::string error;
    ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    ASSERT_TRUE(scenes().LoadNow("s"));
    GameObject* runner = FindObject("Runner");
    runner->GetComponent<Animator>()->SetTrigger("Go");
    // The frames advance the animator here, with no Step call. The held key gives 4 at any clip
    // time, so the frame length does not matter.
    RunFrames(2);
    EXPECT_EQ(runner->GetComponent<Animator>()->CurrentStateName(), "B");
    EXPECT_NEAR(runner->FindChild("Body")->transform().localPosition().y, 4.0f, 1e-5f);
    EXPECT_FALSE(GetAssets().Load<AnimatorController>("Broken", &error));
    EXPECT_NE(error.find("broken.json: is not valid JSON"), std::string::npos) << error;
}

// Two runners on one controller, the second with clips of its own: its "Up" stands in for the
// controller's, its "Down" overrides nothing and is told, and the first keeps the shared clip.
TEST_F(AnimatorFileTest, AnAnimatorsOwnClipsStandInForTheControllersOfTheSameName) {
    Json controller = {
        {"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
        {"clips", {{"Up", Hold("position", {0, 4, 0})}, {"Turn", Hold("rotation", {0, 90, 0})}}},
        {"layers",
         {{{"name", "Base"},
           {"states", {{{"name", "A"}, {"clip", "Turn"}}, {{"name", "B"}, {"clip", "Up"}}}},
           {"transitions",
            {{{"from", "A"}, {"to", "B"}, {"conditions", {{{"parameter", "Go"}}}}}}}}}}};
    // Length 2 against the controller's 1 lets StateClip tell the two "Up" clips apart; height 7
    // against 4 does the same for the pose.
    Json own = {{"Up", {{"length", 2}, {"tracks", Hold("position", {0, 7, 0})["tracks"]}}},
                {"Down", Hold("position", {0, -1, 0})}};
    WriteContentFile("anim/runner.json", controller.dump());
    WriteContentFile("anim/tall.json", own.dump());
    WriteContentFile("anim/broken.json", R"({"Up": {"length": 1, "tracks": [{"path": "Body"}]}})");
    WriteContentFile("manifest.json", R"({
        "scenes": [{"name": "s", "file": "s.json"}],
        "assets": [{"key": "Runner", "kind": "animator", "file": "anim/runner.json"},
                   {"key": "Tall", "kind": "clips", "file": "anim/tall.json"},
                   {"key": "Broken", "kind": "clips", "file": "anim/broken.json"}]})");
    WriteContentFile("s.json", R"({"objects": [
        {"name": "Plain", "children": [{"name": "Body"}],
         "components": [{"type": "Animator", "fields": {"controller": {"asset": "Runner"}}}]},
        {"name": "Tall", "children": [{"name": "Body"}],
         "components": [{"type": "Animator", "fields": {"controller": {"asset": "Runner"},
                                                        "overrides": {"asset": "Tall"}}}]}]})");
    engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
    std::string error;
    ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    ASSERT_TRUE(scenes().LoadNow("s"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "no clip \"Down\" to override"));
    GameObject* plain = FindObject("Plain");
    GameObject* tall = FindObject("Tall");
    EXPECT_EQ(tall->GetComponent<Animator>()->StateClip(0, "B")->length(), 2.0f);
    // Both runners are in A, which plays "Turn". The second one's set has no clip of that name, so
    // the controller's must serve.
    RunFrames(1);
    EXPECT_NEAR(tall->FindChild("Body")->transform().localEulerAngles().y, 90.0f, 1e-3f)
        << "the shared clip did not pose the runner with clips of its own";
    for (GameObject* runner : {plain, tall}) runner->GetComponent<Animator>()->SetTrigger("Go");
    RunFrames(1);
    // Still 4: the override belongs to one animator and was not written into the controller they
    // share.
    EXPECT_NEAR(plain->FindChild("Body")->transform().localPosition().y, 4.0f, 1e-5f);
    EXPECT_NEAR(tall->FindChild("Body")->transform().localPosition().y, 7.0f, 1e-5f);
    EXPECT_FALSE(GetAssets().Load<AnimationClipSet>("Broken", &error));
    EXPECT_NE(error.find("broken.json: clip \"Up\": track \"Body\": \"property\" must be"),
              std::string::npos)
        << error;
}

// The message is searched for inside the error, so a telling piece of it is enough.
struct BadControllerCase {
    Json doc;
    std::string message;
};

class BadControllerTest : public testing::TestWithParam<BadControllerCase> {};

TEST_P(BadControllerTest, IsRefusedWithWhereAndWhy) {
    std::string error;
    EXPECT_FALSE(AnimatorController::FromText(GetParam().doc.dump(), &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Supplies one bool, one trigger and one layer, leaving the fault to the caller's states or
// transitions. It has no clips, which is why "Nope" is not found.
Json OneLayer(Json states, Json transitions = Json::array()) {
    return {{"parameters",
             {{{"name", "Go"}, {"type", "bool"}}, {{"name", "Hit"}, {"type", "trigger"}}}},
            {"layers", {{{"name", "Base"}, {"states", states}, {"transitions", transitions}}}}};
}

const Json kTwoStates = {{{"name", "A"}}, {{"name", "B"}}};

// Faults are set apart from each other: the transition to C has an exit time, so the missing state
// is what is wrong, while A to B without one names real states. Go is a bool, so "greater" cannot
// apply.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadControllerTest,
    testing::Values(
        BadControllerCase{Json::array(), "must be a JSON object"},
        BadControllerCase{Json::object(), "at least one layer"},
        BadControllerCase{OneLayer(Json::array()), "layer \"Base\": needs at least one state"},
        BadControllerCase{OneLayer({{{"name", "A"}, {"clip", "Nope"}}}), "no clip \"Nope\""},
        BadControllerCase{OneLayer(kTwoStates, {{{"from", "A"}, {"to", "C"}, {"exitTime", 1}}}),
                          "no state \"C\""},
        BadControllerCase{OneLayer(kTwoStates, {{{"from", "A"}, {"to", "B"}}}),
                          "needs an exit time or a condition"},
        BadControllerCase{
            OneLayer(kTwoStates,
                     {{{"from", "A"}, {"to", "B"}, {"conditions", {{{"parameter", "Gone"}}}}}}),
            "no such parameter"},
        BadControllerCase{
            OneLayer(kTwoStates, {{{"from", "A"},
                                   {"to", "B"},
                                   {"conditions", {{{"parameter", "Go"}, {"mode", "greater"}}}}}}),
            "does not fit its type"},
        BadControllerCase{OneLayer({{{"name", "A"}, {"behaviours", {{{"type", "Ghost"}}}}}}),
                          "behaviour Ghost: no such state behaviour"},
        BadControllerCase{
            OneLayer({{{"name", "A"},
                       {"behaviours", {{{"type", "NoteState"}, {"fields", {{"labl", 1}}}}}}}}),
            "field 'labl': no such field"},
        BadControllerCase{OneLayer({{{"name", 7}}}),
                          "\"name\": expected a string, found the number 7"}),
    // Named by the refusal each one expects.
    [](const testing::TestParamInfo<BadControllerCase>& p) {
        // Names must differ within a suite, so two cases cannot expect the same message.
        return ::testing_support::CaseWords(p.param.message);
    });

}  // namespace
}  // namespace engine
