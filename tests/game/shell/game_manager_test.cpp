// The state stack with states of the test's own and the run states, placed in a scene as a
// designer places them: the first entry, the order of Exit and Enter in each transition, the
// refusals and their messages, the per-frame tick, a re-enable, and the end-of-session event
// at quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/platform/analytics.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "game/states/TutorialState.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using engine::LogLevel;
using game::AState;
using game::GameManager;
using testing::ElementsAre;
using Json = nlohmann::json;

// Built on first use and shared by all TestState objects in the process. It outlives a single
// test, so SetUp empties it before a scene starts.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Notes each Enter and Exit with its argument and the top the manager shows at that moment.
class TestState : public AState {
  public:
    // Publishes the name to scene data, which is how Start gives each instance its own through the
    // component's "fields".
    static void Reflect(engine::ClassBuilder<TestState>& c) {
        c.Field("stateName", &TestState::stateName);
    }
    std::string stateName;
    // Grows by one for each Tick and is not reset by Enter or Exit, so a test can compare it
    // across transitions.
    int ticks = 0;

    void Enter(AState* from) override { Note("Enter", from); }
    void Exit(AState* to) override { Note("Exit", to); }
    void Tick() override { ++ticks; }
    std::string GetName() override { return stateName; }

  private:
    // The top is read during the call, not afterwards, which lets a test see that the stack has
    // not changed yet: a switch from Loadout to Game notes "Loadout.Exit(Game) top=Loadout". A
    // missing manager and an empty stack both print as "null".
    void Note(const char* what, AState* other) {
        AState* top = manager ? manager->topState() : nullptr;
        Calls().push_back(fmt::format("{}.{}({}) top={}", stateName, what,
                                      other ? other->GetName() : "null",
                                      top ? top->GetName() : "null"));
    }
};
GRIMBLE_COMPONENT(TestState)

class GameManagerTest : public engine::testing_support::EngineFixture {
  protected:
    // The call log and the player record both live outside the fixture, so they are emptied here;
    // otherwise a test could start with what the previous one left behind.
    void SetUp() override {
        EngineFixture::SetUp();
        Calls().clear();
        game::DropPlayerDataForTesting();
    }
    // The record goes last, so it is still present while the base class tears its part down.
    void TearDown() override {
        EngineFixture::TearDown();
        game::DropPlayerDataForTesting();
    }

    // A scene of the given states, {class, name} each, listed in the manager in that order;
    // the run states carry their own name.
    void Start(const std::vector<std::pair<std::string, std::string>>& states) {
        Json components = Json::array();
        Json refs = Json::array();
        for (size_t i = 0; i < states.size(); ++i) {
            // Ids come from the position in the list, not from the name. Two states with the same
            // name therefore still have separate references, which the test of duplicate names
            // depends on.
            std::string id = fmt::format("state{}", i);
            Json component = {{"type", states[i].first}, {"id", id}};
            // For any other class the second string of the pair is ignored, as happens to "First"
            // in the quit test when the class is GameState.
            if (states[i].first == "TestState")
                component["fields"] = {{"stateName", states[i].second}};
            components.push_back(component);
            refs.push_back({{"ref", id}});
        }
        // The manager refers to the states by id, in list order: three entries give state0, state1
        // and state2, and state0 is the one entered first.
        AddScene(
            "main",
            {{"objects",
              {{{"name", "States"}, {"components", components}},
               {{"name", "GameManager"},
                {"components", {{{"type", "GameManager"}, {"fields", {{"states", refs}}}}}}}}}});
        Boot();
        ASSERT_NE(scenes().LoadNow("main"), nullptr);
        // Looked up only after the load, because the manager is itself a component of the scene
        // being loaded.
        manager_ = GameManager::instance();
        ASSERT_NE(manager_, nullptr);
        // From here on events can be read back through recorded(), which the quit tests do after
        // the engine has shut down.
        engine::GetAnalytics().KeepInMemory(true);
    }

    void StartStandard() {
        Start({{"TestState", "Loadout"}, {"TestState", "Game"}, {"TestState", "GameOver"}});
    }

    // The calls made since the last look.
    std::vector<std::string> TakeCalls() { return std::exchange(Calls(), {}); }
    std::string TopName() const {
        AState* top = manager_->topState();
        // Uses the same word as the call log for an empty stack, so both read alike in a failure.
        return top ? top->GetName() : "null";
    }

    GameManager* manager_ = nullptr;
};

TEST_F(GameManagerTest, EnablingEntersTheFirstStateFromNothing) {
    StartStandard();
    // No frame has been run by the test: loading the scene enables the manager, and that alone
    // enters the first state. The stack is still empty during the call, hence both nulls.
    EXPECT_THAT(TakeCalls(), ElementsAre("Loadout.Enter(null) top=null"));
    EXPECT_EQ(TopName(), "Loadout");
    for (const char* name : {"Loadout", "Game", "GameOver"}) {
        ASSERT_NE(manager_->FindState(name), nullptr) << name;
        // The back-pointer is set on all the listed states, not just on the one entered. Note
        // needs it to print the top when a state is entered for the first time.
        EXPECT_EQ(manager_->FindState(name)->manager.Get(), manager_) << name;
    }
    EXPECT_EQ(manager_->FindState("Nowhere"), nullptr);
    EXPECT_NE(game::PlayerData::instance(), nullptr);  // the record is read with the stack
}

TEST_F(GameManagerTest, EachTransitionExitsTheOldTopBeforeEnteringAndChangesTheStackAfter) {
    StartStandard();
    // Discards the entry noted during Start, so the next comparison holds only the switch.
    TakeCalls();
    manager_->SwitchState("Game");
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Loadout.Exit(Game) top=Loadout", "Game.Enter(Loadout) top=Loadout"));
    EXPECT_EQ(TopName(), "Game");

    manager_->PushState("GameOver");
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Game.Exit(GameOver) top=Game", "GameOver.Enter(Game) top=Game"));
    EXPECT_EQ(TopName(), "GameOver");

    // Popping enters the uncovered state again, with the state on its way out as the argument.
    // GameOver still counts as the top during both calls.
    manager_->PopState();
    EXPECT_THAT(TakeCalls(), ElementsAre("GameOver.Exit(Game) top=GameOver",
                                         "Game.Enter(GameOver) top=GameOver"));
    EXPECT_EQ(TopName(), "Game");

    // Depth so far: one after the start, one after the switch, two after the push, one after the
    // pop. The refused pop calls neither Exit nor Enter.
    manager_->PopState();  // the switch left one state, not two
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "Can't pop states, only one in stack."));
    EXPECT_EQ(TopName(), "Game");
}

TEST_F(GameManagerTest, AnUnknownNameIsRefusedAndTheTopStateRunsOn) {
    StartStandard();
    using Transition = void (GameManager::*)(const std::string&);
    // Push and switch share a signature, so one loop puts both through the same checks. Calls and
    // log are cleared each round, which makes the count of one error belong to that round alone.
    for (Transition transition : {&GameManager::PushState, &GameManager::SwitchState}) {
        TakeCalls();
        log_.Clear();
        (manager_->*transition)("Nowhere");
        EXPECT_TRUE(TakeCalls().empty());
        ASSERT_EQ(log_.Count(LogLevel::Error), 1);
        EXPECT_EQ(log_.lines().back().message, "Can't find the state named Nowhere");
        EXPECT_EQ(TopName(), "Loadout");
    }
    auto* loadout = static_cast<TestState*>(manager_->topState());
    // Taken as a starting point so that only the two frames below count, whatever was ticked
    // earlier.
    int before = loadout->ticks;
    RunFrames(2);
    EXPECT_EQ(loadout->ticks, before + 2);
}

TEST_F(GameManagerTest, OnlyTheTopStateTicksOncePerFrame) {
    StartStandard();
    // A push keeps Loadout on the stack underneath, so its zero ticks below show that a covered
    // state stands still.
    manager_->PushState("Game");
    RunFrames(3);
    EXPECT_EQ(static_cast<TestState*>(manager_->FindState("Loadout"))->ticks, 0);
    EXPECT_EQ(static_cast<TestState*>(manager_->FindState("Game"))->ticks, 3);
}

TEST_F(GameManagerTest, ReEnablingRestartsTheStackWithoutExits) {
    StartStandard();
    manager_->SwitchState("Game");
    manager_->PushState("GameOver");
    TakeCalls();
    // Neither Game nor GameOver hears an Exit from this pair of calls; the single note is the
    // first state's Enter on an empty stack.
    manager_->SetEnabled(false);
    manager_->SetEnabled(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("Loadout.Enter(null) top=null"));
    EXPECT_EQ(TopName(), "Loadout");
    // Shows that the old stack is gone: had Game or GameOver remained beneath Loadout, this pop
    // would have succeeded.
    manager_->PopState();
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "Can't pop states, only one in stack."));
}

TEST_F(GameManagerTest, TwoStatesOfOneNameStopTheSetUp) {
    // The third name is unique but comes after the clash. It cannot be found afterwards, so a
    // duplicate costs the states behind it their place too, and none is entered.
    Start({{"TestState", "Loadout"}, {"TestState", "Loadout"}, {"TestState", "GameOver"}});
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(manager_->topState(), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "Loadout"));
    EXPECT_EQ(manager_->FindState("GameOver"), nullptr);
}

// The session's end says whether a run was cut short: only the run state itself on top, not
// its tutorial variant, though that is a GameState too.
struct QuitCase {
    // Serves both as the component type written into the scene and as the suffix of the test's
    // name, so it must be a registered class and unique among the cases.
    const char* topClass;
    bool forceExit;
};
// GoogleTest finds this through the argument's namespace and uses it to show the parameter in a
// failure, in place of the struct's raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.topClass;
}

class GameManagerQuitTest : public GameManagerTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(GameManagerQuitTest, QuitReportsTheSessionEndAndWhetherARunWasCutShort) {
    Start({{GetParam().topClass, "First"}});
    // The expected timer of 0.5 covers these thirty frames, one sixtieth for each.
    RunFrames(30);
    engine().Shutdown();
    const auto& events = engine::GetAnalytics().recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "user_end_session");
    ASSERT_EQ(events[0].params.size(), 2u);
    // The parameters are an ordered list, so the index checks the order as well. std::get throws
    // when the value holds another type, so the type is checked along with the value.
    EXPECT_EQ(events[0].params[0].first, "force_exit");
    EXPECT_EQ(std::get<bool>(events[0].params[0].second), GetParam().forceExit);
    EXPECT_EQ(events[0].params[1].first, "timer");
    EXPECT_NEAR(std::get<float>(events[0].params[1].second), 0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(TopStates, GameManagerQuitTest,
                         testing::Values(QuitCase{"GameState", true}, QuitCase{"TestState", false},
                                         QuitCase{"TutorialState", false}),
                         [](const testing::TestParamInfo<QuitCase>& p) {
                             return std::string(p.param.topClass);
                         });

TEST_F(GameManagerTest, QuitWithAnEmptyStackSendsNothing) {
    // With no states listed nothing is entered and the top stays null. That differs from the
    // TestState case above, which does send the event, with force_exit false.
    Start({});
    engine().Shutdown();
    EXPECT_TRUE(engine::GetAnalytics().recorded().empty());
}

// Pick-ups go into the record as they are collected: a pause or a quit keeps them on disk.
TEST_F(GameManagerTest, PauseAndQuitWriteThePlayersRecord) {
    StartStandard();
    game::PlayerData::instance()->coins = 77;
    engine().NotifyPause(true);
    // Throws away the copy in memory, so the 77 read after Create can only have come from disk.
    game::DropPlayerDataForTesting();
    game::PlayerData::Create();
    EXPECT_EQ(game::PlayerData::instance()->coins, 77) << "saved on pause";

    // A different field from the one saved on pause, so the earlier save cannot account for the
    // value found after the quit.
    game::PlayerData::instance()->premium = 5;
    engine().Shutdown();
    game::DropPlayerDataForTesting();
    game::PlayerData::Create();
    EXPECT_EQ(game::PlayerData::instance()->premium, 5) << "saved on quit";
}

}  // namespace
