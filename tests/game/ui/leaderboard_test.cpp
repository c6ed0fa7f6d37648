// The leaderboard's rows against the player record's highscores: where the player's row is
// slotted in, the ranks the rows show, and which rows are hidden.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/data/PlayerData.h"
#include "game/ui/Leaderboard.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using testing::ElementsAreArray;

// Fills a leaderboard from the highscores in the player record and compares the rows left visible
// with short strings such as "2 you". The player's score goes in as the text of the player's own
// row, so a test sets the highscores and that text first, then has the board filled, then reads
// the rows back in child order. The board is built by hand from plain objects, with the player's
// row as the last child. The player record is shared by the whole process, so the fixture drops it
// around each test.
engine::ui::Text* AddText(engine::GameObject* row, const char* name) {
    return engine::CreateObject(name, row)->AddComponent<engine::ui::Text>();
}

class LeaderboardTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Dropped before Boot, so that a record left by an earlier test cannot bring its
        // highscores along; Create then makes the one this test fills.
        DropPlayerDataForTesting();
        Boot();
        PlayerData::Create();
    }
    void TearDown() override {
        // The engine goes down first and the record after it, so the record is still there while
        // the board's objects are taken down.
        EngineFixture::TearDown();
        DropPlayerDataForTesting();
    }

    // A board of `rows` table rows followed by the player's row.
    Leaderboard* MakeBoard(int rows) {
        engine::GameObject* panel = engine::CreateObject("Board");
        Leaderboard* board = panel->AddComponent<Leaderboard>();
        engine::GameObject* root = engine::CreateObject("Entries", panel);
        // The loop runs once more than the number of table rows; the extra turn makes the player's
        // row. MakeBoard(3) gives four children, the player's at index 3.
        for (int i = 0; i <= rows; ++i) {
            engine::GameObject* row = engine::CreateObject(i == rows ? "Player" : "Row", root);
            HighscoreUI* ui = row->AddComponent<HighscoreUI>();
            ui->number = AddText(row, "Number");
            ui->playerName = AddText(row, "Name");
            ui->score = AddText(row, "Score");
            if (i == rows) board->playerEntry = ui;
        }
        board->entriesRoot = root;
        // Counts the table rows only, so it is one less than the number of children under the
        // root.
        board->entriesCount = rows;
        return board;
    }

    // The shown rows top to bottom, "rank score", the player's as "rank you".
    static std::vector<std::string> Shown(const Leaderboard& board) {
        std::vector<std::string> shown;
        engine::GameObject* root = board.entriesRoot.Get();
        // Children are read in sibling order, so a player's row that was moved among the others is
        // seen at its new place.
        for (int i = 0; i < root->childCount(); ++i) {
            engine::GameObject* child = root->GetChild(i);
            if (!child->activeSelf()) continue;
            HighscoreUI* row = child->GetComponent<HighscoreUI>();
            // The player's row is known by identity, not by its text, so a table row with the same
            // score is not mistaken for it.
            bool player = row == board.playerEntry.Get();
            shown.push_back(row->number->text + " " + (player ? "you" : row->score->text));
        }
        return shown;
    }
};

// One fill of the board and what should be seen afterwards. The number on the player's row has a
// field of its own because it is checked even when that row is hidden: "11" under a full table of
// ten, "0" when the player is not displayed at all.
struct PlacementCase {
    const char* what;
    std::vector<int> table;
    int rows;
    bool displayPlayer;
    bool forcePlayerDisplay;
    int playerScore;
    std::vector<std::string> shown;
    std::string playerNumber;
};

TEST_F(LeaderboardTest, SlotsThePlayerInAtTheRankItsScoreEarns) {
    const std::vector<int> ten = {100, 90, 80, 70, 60, 55, 50, 45, 42, 40};
    const std::vector<std::string> tenRows = {"1 100", "2 90", "3 80", "4 70", "5 60",
                                              "6 55",  "7 50", "8 45", "9 42", "10 40"};
    std::vector<std::string> tenAndPlayer = tenRows;
    // Forcing the display below a full table adds an eleventh line, while the ten table rows all
    // stay.
    tenAndPlayer.push_back("11 you");
    const std::vector<PlacementCase> cases = {
        {"among the table",
         {500, 300, 100},
         5,
         true,
         false,
         400,
         {"1 500", "2 you", "3 300", "4 100"},
         "2"},
        {"below the table",
         {500, 300, 100},
         5,
         true,
         false,
         50,
         {"1 500", "2 300", "3 100", "4 you"},
         "4"},
        {"the plain table",
         {500, 300, 100},
         5,
         false,
         false,
         400,
         {"1 500", "2 300", "3 100"},
         "0"},
        {"under a full table", ten, 10, true, false, 1, tenRows, "11"},
        {"forced under a full table", ten, 10, true, true, 1, tenAndPlayer, "11"},
        {"top of a full table",
         ten,
         10,
         true,
         false,
         150,
         {"1 you", "2 100", "3 90", "4 80", "5 70", "6 60", "7 55", "8 50", "9 45", "10 42"},
         "1"},
        {"an empty table", {}, 3, true, false, 0, {"1 you"}, "1"},
        {"forced among a full table",
         {500, 300, 100},
         3,
         true,
         true,
         400,
         {"1 500", "2 you", "3 300"},
         "2"},
        {"a forced new record",
         {500, 300, 100},
         3,
         true,
         true,
         600,
         {"1 you", "2 500", "3 300"},
         "1"},
    };
    // The rank is one more than the number of better scores: 400 against 500, 300, 100 has one
    // above it, so the player is 2 and 300 and 100 move to 3 and 4. When the board has just three
    // rows, 100 drops off the end instead.
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData::instance()->highscores.clear();
        // Scores go in just as the case lists them, highest first; the test does no sorting.
        for (int score : c.table) PlayerData::instance()->highscores.push_back({"n", score});
        Leaderboard* board = MakeBoard(c.rows);
        board->displayPlayer = c.displayPlayer;
        board->forcePlayerDisplay = c.forcePlayerDisplay;
        board->playerEntry->score->SetText(std::to_string(c.playerScore));
        board->Populate();
        EXPECT_THAT(Shown(*board), ElementsAreArray(c.shown));
        EXPECT_EQ(board->playerEntry->number->text, c.playerNumber);
        // The cases share one engine, so each board is removed before the next is made.
        engine::Destroy(&board->gameObject());
    }
}

TEST_F(LeaderboardTest, ARepeatedFillTakesThePlayerRowBackOutOfTheTable) {
    PlayerData::instance()->highscores = {{"Ana", 500}, {"Bo", 300}};
    Leaderboard* board = MakeBoard(3);
    board->playerEntry->score->SetText("400");
    // With 400 between 500 and 300, this fill puts the player's row at child index 1, which the
    // second fill has to undo.
    board->Populate();
    board->displayPlayer = false;
    board->Populate();
    EXPECT_THAT(Shown(*board), ElementsAreArray({"1 500", "2 300"}));
    // Hiding the player's row would not be enough: the second child must be a table row again,
    // filled with the second highscore.
    EXPECT_EQ(board->entriesRoot->GetChild(1)->GetComponent<HighscoreUI>()->playerName->text, "Bo");
}

TEST_F(LeaderboardTest, OpenShowsThePanelAndCloseHidesIt) {
    Leaderboard* board = MakeBoard(3);
    board->Close();
    EXPECT_FALSE(board->gameObject().activeSelf());
    board->playerEntry->score->SetText("10");
    // Populate is not called here, so the row seen below shows that Open fills the board itself.
    // With no highscores the player ranks first.
    board->Open();
    EXPECT_TRUE(board->gameObject().activeSelf());
    EXPECT_THAT(Shown(*board), ElementsAreArray({"1 you"}));
}

TEST_F(LeaderboardTest, AScoreThatIsNoNumberIsReportedAndLeavesThePlayerOut) {
    PlayerData::instance()->highscores = {{"Ana", 500}};
    Leaderboard* board = MakeBoard(3);
    // The score is read from the row's text, so a text that is no number leaves nothing to rank:
    // the row is left out and a warning is logged.
    board->playerEntry->score->SetText("lots");
    board->Populate();
    EXPECT_THAT(Shown(*board), ElementsAreArray({"1 500"}));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no whole-number score"));
}

}  // namespace
}  // namespace game
