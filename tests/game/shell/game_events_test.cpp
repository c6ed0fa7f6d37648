// The global game events: order, doubles, removal, destroyed subscribers, and listeners
// that change the list while it is being raised.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/shell/GameEvents.h"
#include "support/temp_folder.h"

namespace {

// Checks how a global event calls its subscribers, with listeners that write their labels to this
// shared list in the order they are called. The events outlive each test's engine, so the fixture
// clears the subscriptions before and after every test, and SetUp empties the list. Within a test
// the list keeps growing over several raises unless it is cleared.
std::vector<std::string> g_calls;

class Listener : public engine::Behaviour {
  public:
    std::string label;
    void Heard() { g_calls.push_back(label); }
    // Swaps its own subscription while the event is being raised, which is the case where a list
    // walked directly could skip or repeat a listener.
    void HeardAndLeft() {
        g_calls.push_back(label + "-leaving");
        game::GameEvents::OnGameRestart.RemoveListener(this, &Listener::HeardAndLeft);
        game::GameEvents::OnGameRestart.AddListener(this, &Listener::Heard);
    }
};

class GameEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        game::GameEvents::OnGameRestart.RemoveAllListeners();
    }
    // Runs before the engine member is destroyed, so no subscription is left pointing at listeners
    // that go with it.
    void TearDown() override { game::GameEvents::OnGameRestart.RemoveAllListeners(); }

    Listener* Make(const std::string& label) {
        auto* l = engine::CreateObject(label)->AddComponent<Listener>();
        l->label = label;
        return l;
    }

    ::testing_support::TempFolder data_;
    // Declared after the folder because it takes the folder's path; members are destroyed in
    // reverse, so the engine is also gone before the folder.
    engine::Engine engine_{{data_.path(), GRIMBLE_CONTENT_DIR, true, 1}};
};

TEST_F(GameEventsTest, RaiseWithoutListenersDoesNothing) {
    engine::LogCapture log;
    game::GameEvents::GameOver();
    game::GameEvents::StartGame();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GameEventsTest, ListenersRunInOrderAndTwiceWhenAddedTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    auto& event = game::GameEvents::OnGameRestart;
    event.AddListener(a, &Listener::Heard);
    event.AddListener(b, &Listener::Heard);
    event.AddListener(a, &Listener::Heard);
    game::GameEvents::RestartGame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "a"}));

    g_calls.clear();
    // Takes out one registration, the latest: a, b, a becomes a, b. Removing the first would leave
    // b, a.
    event.RemoveListener(a, &Listener::Heard);
    // A subscription is matched by object and method together, so b stays subscribed with Heard.
    event.RemoveListener(b, &Listener::HeardAndLeft);  // never subscribed: no change
    game::GameEvents::RestartGame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventsTest, DestroyedSubscriberIsNeverCalledAndIsDropped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    game::GameEvents::OnGameRestart.AddListener(a, &Listener::Heard);
    game::GameEvents::OnGameRestart.AddListener(b, &Listener::Heard);
    engine::Destroy(&a->gameObject());
    engine_.RunHeadlessFrame();  // destruction happens at the end of the frame
    game::GameEvents::RestartGame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b"}));
    // The dead subscriber never unsubscribed; the event dropped it by itself.
    EXPECT_EQ(game::GameEvents::OnGameRestart.listenerCount(), 1);
}

TEST_F(GameEventsTest, ChangesDuringARaiseTakeEffectAtTheNextRaise) {
    Listener* a = Make("a");
    game::GameEvents::OnGameRestart.AddListener(a, &Listener::HeardAndLeft);
    game::GameEvents::RestartGame();
    // Heard was added during this raise and must wait for the next one. The second raise then
    // calls only Heard, as the old subscription is gone.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a-leaving"}));
    game::GameEvents::RestartGame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a-leaving", "a"}));
}

}  // namespace
