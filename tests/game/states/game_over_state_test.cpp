// The game-over state on the state stack, between stand-ins for the loadout and the run: the
// reports of the run's pick-ups under one transaction, the name typed for the highscore (or
// none), the full table, and the ways out that file the run or leave it open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/analytics.h"
#include "game/audio/MusicPlayer.h"
#include "game/shell/GameManager.h"
#include "game/states/GameOverState.h"
#include "tests/game/runner/runner_fixture.h"

namespace game {
namespace {

using Json = nlohmann::json;
using testing::ElementsAre;
using testing::Pair;

// Stands for the loadout and the run: a named state that counts its entries.
class GameOverPeerState : public AState {
  public:
    // Lets one class play both neighbours, told apart only by the name given in the scene.
    static void Reflect(engine::ClassBuilder<GameOverPeerState>& c) {
        c.Field("stateName", &GameOverPeerState::stateName);
    }
    std::string stateName;
    // A count and not a flag, so a test can check that leaving the screen entered the peer exactly
    // once more.
    int entered = 0;
    void Enter(AState*) override { ++entered; }
    void Exit(AState*) override {}
    void Tick() override {}
    std::string GetName() override { return stateName; }
};
GRIMBLE_COMPONENT(GameOverPeerState)

engine::AnalyticsValue Str(std::string text) {  // not a bool, as a bare literal would be
    // The conversion happens from std::string, which fixes the alternative the variant will hold
    // and so makes comparisons with recorded text match.
    return text;
}

Json Rect() {
    return {{"type", "RectTransform"}};
}

// The id names both the object and its Text component, so a reference to it resolves to the text.
// Ids must be unique in the scene, which is why Board puts its own id in front of each part.
Json TextObject(const std::string& id) {
    return {{"name", id}, {"components", {Rect(), {{"type", "Text"}, {"id", id}}}}};
}

// A leaderboard of one table row and the player's row, whose name is typed or shown.
Json Board(const std::string& id, bool typed) {
    // Holds the parts that both kinds of board share, such as "miniNumber" and "miniScore"; the
    // name is bound below, in one of two ways.
    Json player = {{"number", {{"ref", id + "Number"}}}, {"score", {{"ref", id + "Score"}}}};
    Json nameObject = TextObject(id + "Name");
    if (typed) {
        player["inputName"] = {{"ref", id + "Input"}};
        // Replaces the plain text object with an input that has the text as its child, so the
        // "miniName" id still occurs once and textComponent can refer to it.
        nameObject = {{"name", "Input"},
                      {"components",
                       {Rect(),
                        {{"type", "TextInput"},
                         {"id", id + "Input"},
                         {"fields", {{"textComponent", {{"ref", id + "Name"}}}}}}}},
                      {"children", {TextObject(id + "Name")}}};
    } else {
        // Without an input the name text is bound directly, and inputName stays unset.
        player["playerName"] = {{"ref", id + "Name"}};
    }
    // A row with no texts bound; it is there to make up the single entry the board asks for.
    Json row = {{"name", "Row"}, {"components", {Rect(), {{"type", "HighscoreUI"}}}}};
    // The id sits on the object and not on the component, so playerEntry finds the HighscoreUI by
    // way of its object.
    Json playerRow = {
        {"name", "Player"},
        {"id", id + "Player"},
        {"components", {Rect(), {{"type", "HighscoreUI"}, {"fields", player}}}},
        {"children", {TextObject(id + "Number"), nameObject, TextObject(id + "Score")}}};
    // The table row and the player's row share one root, and entriesCount covers only the former.
    // forcePlayerDisplay makes the player's row show whatever the rank.
    return {
        {"name", id},
        {"components",
         {Rect(),
          {{"type", "Leaderboard"},
           {"id", id},
           {"fields",
            {{"entriesRoot", {{"ref", id + "Rows"}}},
             {"entriesCount", 1},
             {"playerEntry", {{"ref", id + "Player"}}},
             {"forcePlayerDisplay", true}}}}}},
        {"children", {{{"name", "Rows"}, {"id", id + "Rows"}, {"children", {row, playerRow}}}}}};
}

class GameOverStateTest : public testing_support::RunnerFixture {
  protected:
    void AddContent() override {
        auto peer = [](const char* id, const char* name) {
            return Json{
                {"type", "GameOverPeerState"}, {"id", id}, {"fields", {{"stateName", name}}}};
        };
        // The canvas begins inactive and both boards hang below it, so nothing of the screen shows
        // until the state is entered. The first board takes a typed name and the second only
        // displays one.
        Json screen = {{"name", "GameOver"},
                       {"components",
                        {{{"type", "GameOverState"},
                          {"id", "gameOver"},
                          {"fields",
                           {{"canvas", {{"ref", "canvas"}}},
                            {"miniLeaderboard", {{"ref", "mini"}}},
                            {"fullLeaderboard", {{"ref", "full"}}}}}}}},
                       {"children",
                        {{{"name", "Canvas"},
                          {"id", "canvas"},
                          {"active", false},
                          {"components", {{{"type", "Canvas"}}}},
                          {"children", {Board("mini", true), Board("full", false)}}}}}};
        Json states = {{"name", "States"},
                       {"components", {peer("loadout", "Loadout"), peer("game", "Game")}}};
        // Loadout is listed first, so the manager enters it on loading and SetUp then has to move
        // on to Game.
        Json managerObject = {
            {"name", "GameManager"},
            {"components",
             {{{"type", "GameManager"},
               {"fields",
                {{"states", {{{"ref", "loadout"}}, {{"ref", "game"}}, {{"ref", "gameOver"}}}}}}}}}};
        AddObjects("main", {states, screen, managerObject});
        // A scene with a single object is enough for the store button to have something to load.
        AddObjects("shop", {Json{{"name", "Shop"}}});
    }

    void SetUp() override {
        RunnerFixture::SetUp();
        // Added beside what is already loaded, so the track and controller that the tests drive
        // are kept.
        ASSERT_NE(scenes().LoadNow("main", engine::LoadSceneMode::Additive), nullptr);
        manager = GameManager::instance();
        ASSERT_NE(manager, nullptr);
        state = dynamic_cast<GameOverState*>(manager->FindState("GameOver"));
        ASSERT_NE(state, nullptr);
        player = PlayerData::instance();
        manager->SwitchState("Game");
    }

    // The run ends with this score and these pick-ups; the game-over screen comes up.
    void EndRun(int score, int coins, int premium) {
        // The results must be in place before the switch, because the screen reads them on entry.
        track->SetScore(score);
        controller->SetCoins(coins);
        controller->SetPremium(premium);
        // Cleared just before the switch, so the recorded events belong to this ending alone and
        // not to an earlier round of a loop.
        engine::GetAnalytics().ClearRecorded();
        manager->SwitchState("GameOver");
    }

    engine::ui::TextInput* NameInput() const {
        return state->miniLeaderboard->playerEntry->inputName.Get();
    }

    // Returns copies in the order of recording, so the result stays valid after the recorded list
    // is cleared.
    std::vector<engine::AnalyticsEvent> Events(const std::string& name) {
        std::vector<engine::AnalyticsEvent> out;
        for (const engine::AnalyticsEvent& e : engine::GetAnalytics().recorded()) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }

    static engine::AnalyticsValue Param(const engine::AnalyticsEvent& e, const std::string& key) {
        for (const auto& [k, v] : e.params) {
            if (k == key) return v;
        }
        // A non-fatal failure, since a fatal one cannot be used where a value is returned; the
        // empty value lets the remaining checks run.
        ADD_FAILURE() << e.name << " has no parameter " << key;
        return {};
    }

    // Gives null for a state that is not a peer, so ask only for "Loadout" or "Game".
    const GameOverPeerState* Peer(const char* name) const {
        return dynamic_cast<const GameOverPeerState*>(manager->FindState(name));
    }

    GameManager* manager = nullptr;
    GameOverState* state = nullptr;
    PlayerData* player = nullptr;
};

TEST_F(GameOverStateTest, ReportsTheRunsPickUpsUnderOneTransaction) {
    struct Case {
        int coins, premium;
        std::vector<std::string> items;
    };
    // A zero amount sends no event: 7 and 0 give the fishbone alone, 7 and 2 give both, with the
    // soft currency first.
    const std::vector<Case> cases = {
        {0, 0, {}}, {7, 0, {"fishbone"}}, {0, 2, {"anchovies"}}, {7, 2, {"fishbone", "anchovies"}}};
    // Checks only the shape, lower-case hexadecimal in groups of 8, 4, 4, 4 and 12, since the id
    // differs from run to run.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::vector<std::string> ids;
    // Set once for all the cases. The screen reports these holdings as they stand and does not add
    // the run's pick-ups: with 7 coins collected the balance is still 40.
    player->coins = 40;
    player->premium = 5;
    player->rank = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.premium << " premium");
        EndRun(100, c.coins, c.premium);
        std::vector<engine::AnalyticsEvent> items = Events("item_acquired");
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(items.size(), c.items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const engine::AnalyticsEvent& e = items[i];
            bool soft = c.items[i] == "fishbone";
            EXPECT_EQ(Param(e, "item_id"), Str(c.items[i]));
            EXPECT_EQ(Param(e, "currency_type"), Str(soft ? "soft" : "premium"));
            // Cast to float because a variant compares the type held as well as the value, so an
            // integer 7 would not equal a float 7.
            EXPECT_EQ(Param(e, "amount"),
                      engine::AnalyticsValue(static_cast<float>(soft ? c.coins : c.premium)));
            EXPECT_EQ(Param(e, "balance"), engine::AnalyticsValue(soft ? 40.0f : 5.0f));
            EXPECT_EQ(Param(e, "transaction_context"), Str("gameplay"));
            EXPECT_EQ(Param(e, "item_type"), Str("consumable"));
            // The rank of 3 is sent as text, not as a number.
            EXPECT_EQ(Param(e, "level"), Str("3"));
            std::string id = std::get<std::string>(Param(e, "transaction_id"));
            EXPECT_TRUE(std::regex_match(id, guid)) << id;
            // Compared with the first item of the same run: two items share one transaction, while
            // separate runs must have different ones.
            EXPECT_EQ(id, std::get<std::string>(Param(items[0], "transaction_id")));
            if (i == 0) ids.push_back(id);
        }
        manager->SwitchState("Game");
    }
    // Three ids from four cases, since the run without pick-ups sends no event to take one from.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

TEST_F(GameOverStateTest, TheNameTypedFilesTheScoreAndNoNameFilesTheDefault) {
    struct Case {
        std::string typed;
        std::string filed;
        std::string previousAfter;
    };
    // An empty name files the default but leaves the remembered name at "Boy"; a typed one is both
    // filed and remembered.
    for (const Case& c : {Case{"", "Grimble Cat", "Boy"}, Case{"Ana", "Ana", "Ana"}}) {
        SCOPED_TRACE("typed '" + c.typed + "'");
        // Restored for each case, so the second does not inherit a name or a score from the first.
        player->previousName = "Boy";
        player->highscores.clear();
        EndRun(420, 0, 0);
        EXPECT_TRUE(state->canvas->activeSelf());
        EXPECT_EQ(NameInput()->text, "Boy");
        EXPECT_EQ(state->miniLeaderboard->playerEntry->score->text, "420");
        // Typed only after the screen is up, because entering it fills the field with the previous
        // name.
        NameInput()->SetText(c.typed);
        state->GoToLoadout();
        EXPECT_FALSE(state->canvas->activeSelf());
        EXPECT_THAT(player->highscores, ElementsAre(HighscoreEntry{c.filed, 420}));
        EXPECT_EQ(player->previousName, c.previousAfter);
        // The field ends up showing the name that was filed, so an empty entry now reads as the
        // default.
        EXPECT_EQ(NameInput()->text, c.filed);
        // A separate record pointed at the same file. Comparing it with the live one shows that
        // leaving also saved the table.
        PlayerData saved = PlayerData::NewPlayer();
        saved.saveFile = player->saveFile;
        saved.Read();
        EXPECT_EQ(saved.highscores, player->highscores);
        manager->SwitchState("Game");
    }
}

TEST_F(GameOverStateTest, LeavingReportsTheDeathAndEndsTheRun) {
    // The values are given by position; 3, 1, 250 and 87.5 come back below as coins, premium,
    // score and distance.
    collider->SetDeathData({"Boy", "", "", 3, 1, 250, 87.5f});
    EndRun(250, 3, 1);
    // Opening the screen does not report the death yet; the event belongs to leaving it.
    EXPECT_TRUE(Events("game_over").empty());
    state->GoToLoadout();
    std::vector<engine::AnalyticsEvent> over = Events("game_over");
    ASSERT_EQ(over.size(), 1u);
    // Fixes the order of the parameters and their types too: the counts are integers and the
    // distance is a float.
    EXPECT_THAT(over[0].params, ElementsAre(Pair("coins", engine::AnalyticsValue(3)),
                                            Pair("premium", engine::AnalyticsValue(1)),
                                            Pair("score", engine::AnalyticsValue(250)),
                                            Pair("distance", engine::AnalyticsValue(87.5f)),
                                            Pair("obstacle", Str("")), Pair("theme", Str("")),
                                            Pair("character", Str("Boy"))));
    // Going to the loadout also switches the track's object off, so the ended run does not carry
    // on behind it.
    EXPECT_FALSE(track->gameObject().activeSelf());
}

// Both rebuild the level; only a run again starts a run.
TEST_F(GameOverStateTest, RunAgainAndGoToLoadoutRestartTheLevel) {
    // Keeps both events in one list, so their order is checked too: a restart must be heard before
    // the start.
    struct Listener : engine::Behaviour {
        std::vector<std::string> heard;
        void Restart() { heard.push_back("restart"); }
        void Started() { heard.push_back("start"); }
    };
    struct Case {
        void (GameOverState::*leave)();
        const char* top;
        std::vector<std::string> heard;
    };
    // The member pointer lets both ways out share one body, each with the state it leads to and
    // the events it raises.
    const std::vector<Case> cases = {{&GameOverState::RunAgain, "Game", {"restart", "start"}},
                                     {&GameOverState::GoToLoadout, "Loadout", {"restart"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        // A new listener for each round, so its list starts empty.
        Listener* listener = engine::CreateObject("Listener")->AddComponent<Listener>();
        GameEvents::OnGameRestart.AddListener(listener, &Listener::Restart);
        GameEvents::OnGamestart.AddListener(listener, &Listener::Started);
        EndRun(10, 0, 0);
        // Set to true first, so that finding it false afterwards is the work of leaving and not
        // its initial value.
        track->SetRerun(true);
        // Read after the run has ended, so earlier entries, such as the one in SetUp, are left out
        // and only the way out can add one.
        int entered = Peer(c.top)->entered;
        (state->*c.leave)();
        EXPECT_EQ(manager->topState()->GetName(), c.top);
        EXPECT_EQ(Peer(c.top)->entered, entered + 1);
        EXPECT_EQ(listener->heard, c.heard);
        EXPECT_FALSE(track->isRerun());
        EXPECT_EQ(player->highscores.size(), 1u);
        player->highscores.clear();
        ForgetListeners();
        // Going to the loadout leaves Loadout on top, while the next ending should again come from
        // Game. After running again it is there already.
        if (manager->topState()->GetName() != "Game") manager->SwitchState("Game");
    }
}

TEST_F(GameOverStateTest, TheStoreOpensOverTheScreenAndFilesNothing) {
    EndRun(90, 0, 0);
    state->GoToStore();
    // Scenes load at the end of a frame, so the shop cannot be found before some have run.
    RunFrames(2);
    EXPECT_NE(scenes().GetSceneByName("shop"), nullptr);
    // The store does not change the state stack, so the run is still open. It is filed only by
    // RunAgain below, and its 90 points are not lost.
    EXPECT_EQ(manager->topState(), state);
    EXPECT_TRUE(player->highscores.empty());
    state->RunAgain();
    EXPECT_THAT(player->highscores, ElementsAre(HighscoreEntry{"Boy", 90}));
}

TEST_F(GameOverStateTest, TheFullTableShowsTheTypedNameAtTheRunsRank) {
    // 300 falls between 500 and 100, which gives the rank of 2 checked at the end.
    player->highscores = {{"Ana", 500}, {"Bo", 100}};
    EndRun(300, 0, 0);
    NameInput()->SetText("Cy");
    Leaderboard* full = state->fullLeaderboard.Get();
    // These three start out opposite to what is expected below, so each check shows a change made
    // by OpenLeaderboard.
    full->forcePlayerDisplay = true;
    full->displayPlayer = false;
    full->gameObject().SetActive(false);
    state->OpenLeaderboard();
    EXPECT_TRUE(full->gameObject().activeSelf());
    EXPECT_FALSE(full->forcePlayerDisplay);
    EXPECT_TRUE(full->displayPlayer);
    // The name comes from the small table's input, although the run has not been filed yet.
    EXPECT_EQ(full->playerEntry->playerName->text, "Cy");
    EXPECT_EQ(full->playerEntry->score->text, "300");
    EXPECT_EQ(full->playerEntry->number->text, "2");
}

TEST_F(GameOverStateTest, TheMusicTurnsToTheGameOverTheme) {
    auto* music = engine::CreateObject("Music")->AddComponent<MusicPlayer>();
    music->stems.resize(2);
    // The references carry a key but no loaded clip. That is enough here, because the test
    // compares keys and plays no sound.
    music->stems[0].clip = engine::AssetRef<engine::AudioClip>("run", nullptr);
    state->gameOverTheme = engine::AssetRef<engine::AudioClip>("over", nullptr);
    // The theme has to be set before this call, because the stems are changed as the screen is
    // entered; the first one goes from "run" to "over".
    EndRun(10, 0, 0);
    EXPECT_EQ(music->GetStem(0).key(), "over");
    EXPECT_EQ(music->GetStem(1).key(), "");
}

}  // namespace
}  // namespace game
