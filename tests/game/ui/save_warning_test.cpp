// A full disk as the player meets it: told once on screen that progress cannot be saved and
// why, the record kept in memory, and saved at the first save point that can write again.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "engine/ui/text.h"
#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"
#include "game/ui/SaveWarning.h"
#include "support/temp_folder.h"

namespace {

using engine::durable_file_testing::FailWritesWith;
using game::PlayerData;
using game::SaveWarning;

class SaveWarningTest : public testing::Test {
  protected:
    SaveWarningTest() : engine_({data_.path(), GRIMBLE_CONTENT_DIR, true, 1}) {
        game::DropPlayerDataForTesting();
        SaveWarning::ForgetToldForTesting();
        std::string error;
        EXPECT_TRUE(engine_.LoadContent(&error)) << error;
        EXPECT_NE(engine_.scenes().LoadNow("start"), nullptr);
        engine_.RunHeadlessFrame();
        warning_ = engine::FindObjectOfType<SaveWarning>(true);
        if (warning_) warning_->seconds = 0.25f;
    }

  public:
    ~SaveWarningTest() override {
        FailWritesWith(0);
        game::DropPlayerDataForTesting();
    }

  protected:
    bool Shown() { return warning_->notice() && warning_->notice()->activeSelf(); }
    std::string Caption() {
        return warning_->notice()->GetComponentInChildren<engine::ui::Text>()->text;
    }
    int32_t SavedCoins() {
        PlayerData saved;
        game::SaveFile::Decode(*engine::ReadWholeFile(data_.path() / "save.bin", nullptr), saved);
        return saved.coins;
    }

    ::testing_support::TempFolder data_;
    engine::Engine engine_;
    SaveWarning* warning_ = nullptr;
};

TEST_F(SaveWarningTest, AFullDiskIsToldOnceAndTheRecordIsSavedWhenItCan) {
    ASSERT_NE(warning_, nullptr) << "the start scene holds the notice";
    PlayerData& player = *PlayerData::instance();
    EXPECT_FALSE(Shown());
    FailWritesWith(ENOSPC);
    player.coins = 77;
    EXPECT_FALSE(player.Save());
    engine_.RunHeadlessFrame();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Caption(),
              "Progress cannot be saved: No space left on device.\nIt is kept while the game "
              "runs and saved as soon as it can be.");
    for (int i = 0; i < 30; ++i) engine_.RunHeadlessFrame();
    EXPECT_FALSE(Shown());

    EXPECT_FALSE(player.Save());  // the next save point: still full, not told again
    PlayerData::Create();         // the shop opening re-reads the record: memory is kept
    engine_.RunHeadlessFrame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(player.coins, 77);
    EXPECT_EQ(SavedCoins(), 0);

    FailWritesWith(0);
    EXPECT_TRUE(player.Save());
    EXPECT_EQ(SavedCoins(), 77);
    engine_.RunHeadlessFrame();
    FailWritesWith(EROFS);  // a new failure after a save that worked is told anew
    EXPECT_FALSE(player.Save());
    engine_.RunHeadlessFrame();
    ASSERT_TRUE(Shown());
    EXPECT_NE(Caption().find("Read-only file system"), std::string::npos) << Caption();
}

// The preferences hold progress too (the level reached, the settings): a write of theirs that
// fails is told the same way.
TEST_F(SaveWarningTest, APreferenceThatCannotBeWrittenIsToldToo) {
    ASSERT_NE(warning_, nullptr);
    engine::PreferenceStore& prefs = engine_.prefs();
    FailWritesWith(EROFS);
    prefs.SetInt("levelId", 3);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_NE(prefs.writeProblem().find("Read-only file system"), std::string::npos);
    engine_.RunHeadlessFrame();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Caption(),
              "Progress cannot be saved: Read-only file system.\nIt is kept while the game runs "
              "and saved as soon as it can be.");
    FailWritesWith(0);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(prefs.writeProblem(), "");
}

}  // namespace
