// The settings, delete-data and user-agreement screens of the shipped start scene: the
// sliders' decibel mapping and when it reaches the save file, the reset that keeps the
// highscores and the agreement, and the agreement shown until it is accepted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/ui/slider.h"
#include "game/data/PlayerData.h"
#include "game/ui/DataDeleteConfirmation.h"
#include "game/ui/LicenceDisplayer.h"
#include "game/ui/SettingPopup.h"
#include "support/temp_folder.h"

namespace {

using game::PlayerData;
using game::SettingPopup;

// Runs the start scene without a window on a temporary data folder and checks what the settings,
// delete-data and agreement screens leave in memory, in the mixer and on disk. Launch stands for a
// process start, so calling it twice in a test shows what survives in save.bin. SavedRecord reads
// that file into a record of its own, apart from the live PlayerData instance, which lets a test
// tell a changed value from a saved one. A fixture save has to be in the folder before Launch,
// since the record is read while the scene loads.
class SettingsScreensTest : public testing::Test {
  protected:
    // The player record is reached through a static instance and outlives the engine, so it is
    // dropped separately; otherwise the next test would start with this one's coins and volumes.
    void TearDown() override {
        engine_.reset();
        game::DropPlayerDataForTesting();
    }

    // A new process on the data folder: the record is read again from the file.
    void Launch() {
        // Assigning the new engine directly would construct it while the old one still lived,
        // because unique_ptr frees its old object last. The explicit reset keeps the two from
        // overlapping.
        engine_.reset();
        game::DropPlayerDataForTesting();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{data_.path(), GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        ASSERT_TRUE(engine_->LoadContent(&error)) << error;
        // The server is in place before the scene loads, so the scene's objects find it from their
        // first frame. The engine owns it; audio_ is a plain pointer that each Launch must set
        // again.
        audio_ = &engine_->AddServer(std::make_unique<engine::AudioServer>());
        ASSERT_NE(engine_->scenes().LoadNow("start"), nullptr);
        engine_->RunHeadlessFrame();
    }

    // Without options copy_file throws when the target exists, so this works once per test, before
    // anything has been saved.
    void UseSave(const char* fixture) {
        std::filesystem::copy_file(std::string(GRIMBLE_FIXTURES_DIR) + "/saves/" + fixture,
                                   data_.path() / "save.bin");
    }

    PlayerData SavedRecord() const {
        PlayerData saved;
        saved.saveFile = (data_.path() / "save.bin").string();
        saved.Read();
        return saved;
    }

    float MixerDb(const char* parameter) const {
        // Slider volumes run from -80 to 0 dB, so a start of 1 cannot pass for a real reading if
        // the parameter is missing.
        float db = 1.0f;
        EXPECT_TRUE(audio_->mixer().GetFloat(parameter, &db)) << parameter;
        return db;
    }

    SettingPopup* popup() const { return engine::FindObjectOfType<SettingPopup>(true); }

    ::testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
    engine::AudioServer* audio_ = nullptr;
};

TEST_F(SettingsScreensTest, SlidersAreLinearInDecibelsAndReachTheFileOnClose) {
    Launch();
    struct Case {
        float position;
        float db;
    };
    // The pairs fit db = 80 * position - 80: 0.25 gives 20 - 80 = -60, and back (-60 + 80) / 80 =
    // 0.25. Both ends and two inner points are checked in both directions.
    for (Case c : {Case{0.5f, -40.0f}, Case{1.0f, 0.0f}, Case{0.0f, -80.0f}, Case{0.25f, -60.0f}}) {
        EXPECT_FLOAT_EQ(SettingPopup::SliderToVolume(c.position), c.db);
        EXPECT_FLOAT_EQ(SettingPopup::VolumeToSlider(c.db), c.position);
    }
    // Taken from the file before the popup opens, as the baseline for showing that a drag leaves
    // the file alone.
    float savedMusic = SavedRecord().musicVolume;

    popup()->Open();
    auto* music =
        engine::FindObject("Settings/Card/Music/Slider")->GetComponent<engine::ui::Slider>();
    EXPECT_FLOAT_EQ(music->value, 1.0f);  // the mixer starts at 0 dB
    music->SetValue(0.5f);                // as a drag would: through the scene's binding
    EXPECT_FLOAT_EQ(MixerDb("MusicVolume"), -40.0f);
    EXPECT_FLOAT_EQ(PlayerData::instance()->musicVolume, -40.0f);
    // Moving one slider must not touch another group's level.
    EXPECT_FLOAT_EQ(MixerDb("MasterVolume"), 0.0f);
    EXPECT_FLOAT_EQ(SavedRecord().musicVolume, savedMusic);  // not saved while moving

    popup()->MasterSFXVolumeChangeValue(0.25f);
    popup()->Close();
    EXPECT_EQ(engine::FindObject("Settings"), nullptr);
    EXPECT_FLOAT_EQ(SavedRecord().musicVolume, -40.0f);
    EXPECT_FLOAT_EQ(SavedRecord().masterSFXVolume, -60.0f);

    // Only the mixer is changed here, not the record, so the two disagree. The master slider must
    // then show (-20 + 80) / 80 = 0.75, and music, still at -40 dB, shows 0.5.
    audio_->mixer().SetFloat("MasterVolume", -20.0f);
    popup()->Open();  // the sliders open on the mixer's values
    auto* master =
        engine::FindObject("Settings/Card/Master/Slider")->GetComponent<engine::ui::Slider>();
    EXPECT_FLOAT_EQ(master->value, 0.75f);
    EXPECT_FLOAT_EQ(music->value, 0.5f);
}

TEST_F(SettingsScreensTest, DeletingDataStartsANewSaveButKeepsHighscoresAndTheAgreement) {
    UseSave("collector.bin");
    Launch();
    ASSERT_EQ(PlayerData::instance()->coins, 5400);
    popup()->Open();
    popup()->DeleteData();
    auto* confirmation = engine::FindObject("Settings/DeleteConfirmation");
    ASSERT_NE(confirmation, nullptr);
    // Denying hides the dialog but does not destroy it: FindObject no longer sees it, yet the same
    // pointer serves again for Confirm below.
    confirmation->GetComponent<game::DataDeleteConfirmation>()->Deny();
    EXPECT_EQ(engine::FindObject("Settings/DeleteConfirmation"), nullptr);
    EXPECT_EQ(SavedRecord().coins, 5400);

    popup()->DeleteData();
    confirmation->GetComponent<game::DataDeleteConfirmation>()->Confirm();
    EXPECT_EQ(engine::FindObject("Settings/DeleteConfirmation"), nullptr);
    EXPECT_NE(engine::FindObject("Settings"), nullptr);  // back on the settings
    PlayerData saved = SavedRecord();
    EXPECT_EQ(saved.coins, 0);
    EXPECT_EQ(saved.premium, 0);
    EXPECT_TRUE(saved.consumables.empty());
    EXPECT_EQ(saved.characters, std::vector<std::string>{"Boy"});
    EXPECT_EQ(saved.themes, std::vector<std::string>{"Day"});
    EXPECT_TRUE(saved.characterAccessories.empty());
    EXPECT_EQ(saved.usedCharacter, 0);
    ASSERT_EQ(saved.highscores.size(), 3u);
    EXPECT_EQ(saved.highscores[0].name, "Ada");
    EXPECT_TRUE(saved.licenceAccepted);
    EXPECT_TRUE(saved.tutorialDone);

    // Starting again from the reset file proves that the kept acceptance is honoured by the scene,
    // not just stored.
    Launch();
    EXPECT_EQ(engine::FindObject("Agreement"), nullptr);
}

TEST_F(SettingsScreensTest, TheAgreementShowsUntilItIsAcceptedOnce) {
    Launch();
    engine::GameObject* agreement = engine::FindObject("Agreement");
    ASSERT_NE(agreement, nullptr);
    Launch();  // not accepted yet: shown again
    // The second Launch destroyed the first engine's objects, so the earlier pointer is stale and
    // must be looked up again.
    agreement = engine::FindObject("Agreement");
    ASSERT_NE(agreement, nullptr);
    agreement->GetComponent<game::LicenceDisplayer>()->Accepted();
    EXPECT_EQ(engine::FindObject("Agreement"), nullptr);
    EXPECT_TRUE(SavedRecord().licenceAccepted);
    Launch();
    EXPECT_EQ(engine::FindObject("Agreement"), nullptr);
    ASSERT_NE(PlayerData::instance(), nullptr);  // read as the start scene loaded
}

TEST_F(SettingsScreensTest, RefusingTheAgreementQuitsCleanly) {
    Launch();
    engine::FindObject("Agreement")->GetComponent<game::LicenceDisplayer>()->Refuse();
    // Refusing only requests the quit, so the engine is still there to be asked for its exit code.
    EXPECT_TRUE(engine::GetApp().quitRequested());
    EXPECT_EQ(engine::GetApp().exitCode(), 0);
    EXPECT_FALSE(SavedRecord().licenceAccepted);
}

}  // namespace
