// The start scene as it ships: loading it reads the player's record, and the start button
// marks a new player's first press (saved, reported once) before going to the main scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/platform/analytics.h"
#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"
#include "game/shell/StartButton.h"
#include "support/temp_folder.h"

namespace {

using game::PlayerData;

class StartButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The record is shared by the whole process, so an earlier one is dropped before the start
        // scene loads and reads this test's own folder.
        game::DropPlayerDataForTesting();
        std::string error;
        ASSERT_TRUE(engine_.LoadContent(&error)) << error;
        engine::GetAnalytics().KeepInMemory(true);
        ASSERT_NE(engine_.scenes().LoadNow("start"), nullptr);
    }
    void TearDown() override { game::DropPlayerDataForTesting(); }

    // Calls the handler itself, without a click passing through the interface.
    void Press() { engine::FindObjectOfType<game::StartButton>()->StartGame(); }
    // Decodes save.bin into a record of its own, leaving the live one alone, so a test can tell
    // what was written from what is merely in memory. A file that cannot be read is passed on as
    // empty bytes.
    PlayerData Saved() const {
        PlayerData read;
        std::string bytes = engine::ReadWholeFile(data_.path() / "save.bin", nullptr).value_or("");
        game::SaveFile::Decode(bytes, read);
        return read;
    }
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (engine::Scene* s : engine_.scenes().loadedScenes()) names.push_back(s->name());
        return names;
    }
    // Checks the parameters of each matching event while counting. It uses EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    size_t FirstInteractions() {
        size_t n = 0;
        for (const engine::AnalyticsEvent& e : engine::GetAnalytics().recorded()) {
            if (e.name != "first_interaction") continue;
            EXPECT_EQ(
                e.params,
                (engine::AnalyticsParams{{"action_id", std::string("start_button_pressed")}}));
            ++n;
        }
        return n;
    }

    ::testing_support::TempFolder data_;
    // Combines the shipped content with an empty data folder, so each test begins as a new player.
    engine::Engine engine_{{data_.path(), GRIMBLE_CONTENT_DIR, true, 1}};
};

TEST_F(StartButtonTest, TheStartSceneReadsTheRecordAsItLoads) {
    ASSERT_NE(PlayerData::instance(), nullptr);
    EXPECT_EQ(PlayerData::instance()->ftueLevel, 0);
    // Read from disk: a new player's record is already written during the load, not just created
    // in memory.
    EXPECT_EQ(Saved().characters, std::vector<std::string>{"Boy"});
}

TEST_F(StartButtonTest, TheFirstPressIsSavedAndReportedOnceThenMainReplacesEveryScene) {
    Press();
    EXPECT_EQ(PlayerData::instance()->ftueLevel, 1);
    EXPECT_EQ(Saved().ftueLevel, 1);
    EXPECT_EQ(FirstInteractions(), 1u);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"start"});  // at the end of the frame

    // The load is still waiting for the end of the frame, so the start button is there to be
    // pressed again. With ftueLevel at 1 the press neither raises it nor reports anything.
    Press();
    EXPECT_EQ(FirstInteractions(), 1u);
    EXPECT_EQ(Saved().ftueLevel, 1);
    engine_.RunHeadlessFrame();
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"main"});
}

TEST_F(StartButtonTest, APlayerPastTheFirstPressOnlyGoesToMain) {
    // Saved before the press, so memory and disk both hold 2 and a press that wrote 1 would show
    // in either.
    PlayerData::instance()->ftueLevel = 2;
    PlayerData::instance()->Save();
    Press();
    EXPECT_EQ(FirstInteractions(), 0u);
    EXPECT_EQ(Saved().ftueLevel, 2);
    engine_.RunHeadlessFrame();
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"main"});
}

}  // namespace
