// The highscore boards of the shipped screens as a player meets them: the loadout's on a new
// record ("No scores yet") and after a run, and the game over's after a new best score on a
// record whose table is full, where the rows must still read rank, name and score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/ui/Leaderboard.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

bool StackAt(std::string_view state) {
    AState* top = GameManager::instance()->topState();
    return top && top->GetName() == state;
}

Leaderboard& BoardNamed(const std::string& name) {
    for (Leaderboard* board : engine::FindObjectsOfType<Leaderboard>(true))
        if (board->gameObject().name() == name) return *board;
    ADD_FAILURE() << "no board " << name;
    return *engine::FindObjectOfType<Leaderboard>(true);
}

// The rows a player reads, top to bottom: "rank name score" (a typed name reads as "you").
std::vector<std::string> RowsRead(const Leaderboard& board) {
    std::vector<std::string> rows;
    engine::GameObject* root = board.entriesRoot.Get();
    for (int i = 0; i < root->childCount(); ++i) {
        engine::GameObject* row = root->GetChild(i);
        auto* ui = row->GetComponent<HighscoreUI>();
        if (!row->activeInHierarchy() || !ui) continue;
        std::string name = ui->playerName ? ui->playerName->text : "you";
        rows.push_back(ui->number->text + " " + name + " " + ui->score->text);
    }
    return rows;
}

// Where text's glyphs are drawn, as the interface draws the screen now; every other text is
// left out for the moment.
engine::ui::ScreenRect GlyphsOf(const engine::ui::Text& shown) {
    auto* ui = engine::GetEngine().FindServer<engine::ui::UiServer>();
    std::vector<std::pair<engine::ui::Text*, engine::Color>> kept;
    for (engine::ui::Text* text : engine::FindObjectsOfType<engine::ui::Text>()) {
        if (text == &shown) continue;
        kept.emplace_back(text, text->color);
        text->color = engine::Color::Clear();
    }
    ui->SetDrawing(true);
    engine::DrawList2D& overlay = engine::FindRender()->overlay();
    engine::ui::ScreenRect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int pass = 0; pass < 2; ++pass) {  // the second with every glyph in the atlas
        overlay.Clear();
        ui->Render();
    }
    for (const engine::DrawBatch2D& b : overlay.batches()) {
        if (b.texture != ui->font()->atlas()) continue;
        for (const engine::Vertex2D& v : b.vertices) {
            box.min = glm::min(box.min, v.position);
            box.max = glm::max(box.max, v.position);
        }
    }
    overlay.Clear();
    ui->SetDrawing(false);
    for (auto& [text, color] : kept) text->color = color;
    return box;
}

bool EmptyNoteShown(const Leaderboard& board) {
    return PlayedGame::Shown(board.emptyNote);
}

class ScoreBoardsTest : public testing::Test {
  protected:
    void DieAtTheFirstGaps() {
        ASSERT_TRUE(game.Press("Drive!"));
        ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
        game.DriveToResult(false);
        ASSERT_TRUE(game.Press("No thanks"));
        ASSERT_TRUE(game.RunUntil([] { return StackAt("GameOver"); }, 60));
    }

    ::testing_support::TempFolder data;
    PlayedGame game{data.path()};
};

TEST_F(ScoreBoardsTest, TheLoadoutsBoardSaysNoScoresYetUntilARunIsFiled) {
    ASSERT_TRUE(game.Launch("main"));
    ASSERT_TRUE(game.Press("Scores"));
    Leaderboard& board = BoardNamed("Leaderboard");
    EXPECT_TRUE(RowsRead(board).empty());
    EXPECT_TRUE(EmptyNoteShown(board));
    ASSERT_TRUE(game.Press("Close"));

    DieAtTheFirstGaps();
    ASSERT_TRUE(game.Press("Back to loadout"));
    ASSERT_TRUE(game.Press("Scores"));
    ASSERT_EQ(RowsRead(board).size(), 1u);
    EXPECT_EQ(RowsRead(board)[0].rfind("1 ", 0), 0u) << RowsRead(board)[0];
    EXPECT_FALSE(EmptyNoteShown(board));
}

TEST_F(ScoreBoardsTest, ANewBestOnAFullTableShowsNoBlankRow) {
    ASSERT_TRUE(game.Launch("main", [](PlayerData& p) {
        p.highscores = {{"Ana", 3}, {"Bo", 2}, {"Cy", 1}};
    }));
    DieAtTheFirstGaps();
    std::vector<std::string> rows = RowsRead(BoardNamed("MiniLeaderboard"));
    ASSERT_EQ(rows.size(), 3u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[0].rfind("1 you ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1], "2 Ana 3");
    EXPECT_EQ(rows[2], "3 Bo 2");

    ASSERT_TRUE(game.Press("Leaderboard"));
    rows = RowsRead(BoardNamed("FullLeaderboard"));
    ASSERT_EQ(rows.size(), 4u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[3], "4 Cy 1");
}

// The richest record there can be, and the longest name the box takes in wide letters: the
// loadout's wallet stays on the screen and a row's name stays clear of its score.
TEST_F(ScoreBoardsTest, ARichRecordAndALongNameStayInsideTheirPlaces) {
    const std::string name(16, 'W');
    ASSERT_TRUE(game.Launch("main", [&](PlayerData& p) {
        p.coins = 2147483647;
        p.premium = 2147483647;
        p.highscores = {{name, 2147483647}};
    }));
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("Drive!") != nullptr; }, 600));
    game.Frames(2);
    for (const char* wallet : {"Coins", "Premium"}) {
        auto* amount =
            engine::FindObject(std::string("Loadout/Canvas/TopBar/Wallet/") + wallet + "/Amount");
        ASSERT_NE(amount, nullptr) << wallet;
        engine::ui::ScreenRect drawn = GlyphsOf(*amount->GetComponent<engine::ui::Text>());
        EXPECT_LE(drawn.max.x, 540.0f) << wallet;
        EXPECT_GT(drawn.size().x, 100.0f) << wallet;  // still a size to read
    }
    ASSERT_TRUE(game.Press("Scores"));
    Leaderboard& board = BoardNamed("Leaderboard");
    ASSERT_EQ(RowsRead(board).size(), 1u);
    HighscoreUI* row = nullptr;
    for (int i = 0; i < board.entriesRoot->childCount(); ++i) {
        engine::GameObject* entry = board.entriesRoot->GetChild(i);
        auto* ui = entry->GetComponent<HighscoreUI>();
        if (entry->activeInHierarchy() && ui && ui->playerName && ui->playerName->text == name)
            row = ui;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_LT(GlyphsOf(*row->playerName).max.x, GlyphsOf(*row->score).min.x);
}

// The open board lies over the whole loadout, its settings gear too: a tap there opens no
// settings over the board. Closed, the gear opens them.
TEST_F(ScoreBoardsTest, TheLoadoutsOpenBoardCoversTheSettingsGear) {
    ASSERT_TRUE(game.Launch("main"));
    ASSERT_TRUE(game.Press("Scores"));
    const char* gear = "Loadout/Canvas/Settings";
    EXPECT_FALSE(game.PressAt(gear));
    engine::GameObject* icon = engine::FindObject(gear);
    ASSERT_NE(icon, nullptr);
    game.TapAt(icon->GetComponent<engine::ui::RectTransform>()->screenRect().center());
    EXPECT_EQ(engine::FindObject("Loadout/Settings"), nullptr) << "the settings opened";
    ASSERT_TRUE(game.Press("Close"));
    ASSERT_TRUE(game.PressAt(gear));
    EXPECT_NE(engine::FindObject("Loadout/Settings"), nullptr);
}

}  // namespace
}  // namespace game
