// The level flow's start half: play starts with the keys and panels of a level in play, the
// vehicle's start speed by character, the engine sound, the first-time hint and the settings.
#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "game/level/Menu.h"
#include "tests/game/runner/runner_fixture.h"

namespace game {
namespace {

// Exercises the menu from its start up to a level in play, with bare objects for its panels,
// labels and vehicle. SetUp writes the preference keys, MakeMenu builds a menu over them and runs
// the frame that starts it, and the tests then call the OnClick handlers and read back keys,
// panels and labels. A key the menu reads at its start, such as Music, has to be written before
// MakeMenu. Labels are refreshed as frames run, so a test runs one before it reads a changed text.
class MenuTest : public testing_support::RunnerFixture {
  protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        // The engine owns the server; the fixture keeps only a pointer for reading the listener's
        // volume.
        audio = &engine().AddServer(std::make_unique<engine::AudioServer>());
        engine::PreferenceStore& p = engine().prefs();
        p.SetInt("levelId", 1);
        p.SetInt("Music", 1);
        p.SetInt("Vibration", 1);
        p.SetInt("Score", 250);
    }

    // The menu with its panels, started; levelId read from the keys at start.
    void MakeMenu() {
        engine::GameObject* object = engine::CreateObject("Menu");
        menu = object->AddComponent<Menu>();
        menu->StartMenu = Panel("StartMenu", true);
        menu->InGame = Panel("InGame", false);
        menu->SettingsPanel = Panel("Settings", false);
        menu->PauseGameObject = Panel("Pause", false);
        menu->InGameLevelNow = Label("Now");
        menu->InGameLevelNext = Label("Next");
        menu->LevelScore_InGame = Label("Score");
        menu->StartMenuLevel = Label("StartLevel");
        menu->InGameStock = Label("Stock");
        menu->music = engine::CreateObject("MusicIcon")->AddComponent<engine::ui::Image>();
        menu->trackManager = track;
        RunFrames(1);
    }

    static engine::GameObject* Panel(const char* name, bool shown) {
        engine::GameObject* panel = engine::CreateObject(name);
        panel->SetActive(shown);
        return panel;
    }

    static engine::ui::Text* Label(const char* name) {
        return engine::CreateObject(name)->AddComponent<engine::ui::Text>();
    }

    engine::GameObject* MakeVehicle(glm::vec3 velocity) {
        engine::GameObject* car = engine::CreateObject("Car");
        car->SetTag("Player1");
        car->AddComponent<engine::BoxCollider>();
        auto* body = car->AddComponent<engine::Rigidbody>();
        // Without gravity the velocity a test gives is not changed by falling while frames run.
        body->SetUseGravity(false);
        body->SetVelocity(velocity);
        return car;
    }

    engine::AudioServer* audio = nullptr;
    Menu* menu = nullptr;
};

TEST_F(MenuTest, PlayStartsTheLevelWithItsKeysAndPanels) {
    // These keys and the time scale start at values other than the ones play must set, so the
    // checks after the click cannot pass unless play really resets them.
    engine().prefs().SetInt("LevelComplete", 1);
    engine().prefs().SetInt("xScore", 4);
    engine().prefs().SetInt("SpawnOn", 0);
    engine().time().SetTimeScale(0.55f);
    MakeMenu();
    BeginAndRun();
    // Coins counted before play must not carry into the level: the 7 has to be 0 after the click.
    controller->m_Coins = 7;
    menu->OnClick_Play();
    engine::PreferenceStore& p = engine().prefs();
    EXPECT_EQ(p.GetInt("IsStart"), 1);
    EXPECT_EQ(p.GetInt("LevelComplete"), 0);
    EXPECT_EQ(p.GetInt("xScore"), 0);
    EXPECT_EQ(p.GetInt("SpawnOn"), 1);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_EQ(controller->m_Coins, 0);
    EXPECT_FALSE(menu->StartMenu.Get()->activeSelf());
    EXPECT_TRUE(menu->InGame.Get()->activeSelf());
    EXPECT_TRUE(menu->PauseGameObject.Get()->activeSelf());
    RunFrames(2);
    EXPECT_EQ(menu->InGameLevelNow.Get()->text, "1");
    EXPECT_EQ(menu->InGameLevelNext.Get()->text, "2");
    // The 250 is the Score stored in SetUp, shown as it stands.
    EXPECT_EQ(menu->LevelScore_InGame.Get()->text, "250");
    EXPECT_TRUE(track->isMoving());
}

TEST_F(MenuTest, StartMenuNamesTheStoredLevelAndPlayShowsTheStock) {
    MakeMenu();
    EXPECT_EQ(menu->StartMenuLevel.Get()->text, "Level 1");
    engine().prefs().SetInt("levelId", 7);  // the start menu still shows as the level changes
    RunFrames(1);
    EXPECT_EQ(menu->StartMenuLevel.Get()->text, "Level 7");
    engine().prefs().SetInt("PlatformsNumber", 9);
    menu->OnClick_Play();
    RunFrames(1);
    EXPECT_EQ(menu->InGameStock.Get()->text, "9");
    // Changed in the middle of play without another click: the stock label follows the key from
    // frame to frame, from 9 down to 3.
    engine().prefs().SetInt("PlatformsNumber", 3);
    RunFrames(1);
    EXPECT_EQ(menu->InGameStock.Get()->text, "3");
}

TEST_F(MenuTest, StartSpeedFollowsTheCharacter) {
    // Up to character 5 the tested speeds rise by 0.2 for each index: 4.5 + 3 × 0.2 = 5.1 and 4.5
    // + 5 × 0.2 = 5.5. Characters 6 and 9 share 5.6, so the rise does not go on.
    const std::pair<int, float> cases[] = {{0, 4.5f}, {3, 5.1f}, {5, 5.5f}, {6, 5.6f}, {9, 5.6f}};
    MakeMenu();
    for (auto [character, speed] : cases) {
        PlayerData::instance()->usedCharacter = character;
        menu->OnClick_Play();
        EXPECT_FLOAT_EQ(engine().prefs().GetFloat("Speed"), speed) << "character " << character;
    }
}

TEST_F(MenuTest, MusicOffAtStartSilencesAllSoundUntilSwitchedOn) {
    engine().prefs().SetInt("Music", 0);
    MakeMenu();
    // The volume is the listener's and not that of a single source, which is how one switch
    // silences everything.
    EXPECT_FLOAT_EQ(audio->listener().volume(), 0.0f);
    menu->OnClick_Music();
    EXPECT_FLOAT_EQ(audio->listener().volume(), 1.0f);
    EXPECT_EQ(engine().prefs().GetInt("Music"), 1);
    // Vibration was stored as 1 in SetUp, so one click turns it off. Like the music switch it
    // writes its key at once.
    menu->OnClick_Vibration();
    EXPECT_EQ(engine().prefs().GetInt("Vibration"), 0);
}

TEST_F(MenuTest, SettingsOpenAndCloseAndPlayClosesThem) {
    MakeMenu();
    menu->OnClick_Setting();
    EXPECT_TRUE(menu->settingsOpened);
    EXPECT_TRUE(menu->SettingsPanel.Get()->activeSelf());
    menu->OnClick_Setting();
    EXPECT_FALSE(menu->SettingsPanel.Get()->activeSelf());
    // Opened a third time so that play has an open panel to close.
    menu->OnClick_Setting();
    menu->OnClick_Play();
    EXPECT_FALSE(menu->settingsOpened);
    EXPECT_FALSE(menu->SettingsPanel.Get()->activeSelf());
}

TEST_F(MenuTest, EngineSoundFollowsTheVehicleSpeed) {
    MakeMenu();
    menu->AirplaneAudioSource = engine::CreateObject("Engine")->AddComponent<engine::AudioSource>();
    MakeVehicle({0.0f, 0.0f, 5.0f});
    RunFrames(1);
    menu->OnClick_Play();
    // The menu has taken hold of the vehicle's body by the time play has been clicked; a null here
    // would leave the engine sound nothing to follow.
    engine::Rigidbody* body = menu->Car_rigidbody.Get();
    ASSERT_NE(body, nullptr);
    // Set again just before the measured frame, so that the pitch is taken from a speed of exactly
    // 5.
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    RunFrames(1);
    EXPECT_NEAR(menu->AirplaneAudioSource.Get()->pitch, 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(menu->AirplaneAudioSource.Get()->volume, 0.4f);
    // The menu's handle to the body is now empty. The following frames must get by without it and
    // leave the pitch at its last value of 0.4.
    engine::Destroy(&body->gameObject());
    RunFrames(2);  // the vehicle gone with its level: left alone
    EXPECT_NEAR(menu->AirplaneAudioSource.Get()->pitch, 0.4f, 1e-3f);
}

TEST_F(MenuTest, FirstTimeHintShowsTenSecondsIntoLevelOneOnly) {
    for (int level : {1, 2}) {
        engine().prefs().SetInt("levelId", level);
        MakeMenu();
        engine::GameObject* hint = engine::CreateObject("Hint");
        hint->SetTag("FTUE");
        // The parts begin hidden, so a part found active later was shown by the menu.
        std::vector<engine::GameObject*> parts;
        for (int i = 0; i < 4; ++i) {
            parts.push_back(engine::CreateObject("Part", hint));
            parts.back()->SetActive(false);
        }
        menu->OnClick_Play();
        // 98 frames of 0.1 s make 9.8 s, just short of the ten. Three more bring it to 10.1 s,
        // past the mark with room for rounding in the summed time.
        Frames(98, 0.1f);
        EXPECT_FALSE(parts[0]->activeSelf());
        Frames(3, 0.1f);
        EXPECT_EQ(parts[0]->activeSelf(), level == 1) << "level " << level;
        EXPECT_EQ(parts[2]->activeSelf(), level == 1);
        // The fourth part stays hidden on both levels, so the hint does not simply show all its
        // children.
        EXPECT_FALSE(parts[3]->activeSelf());
        // The second pass makes its own hint with the same tag and its own menu. These are
        // destroyed, and a frame is run, so that the passes do not mix.
        engine::Destroy(hint);
        engine::Destroy(&menu->gameObject());
        RunFrames(1);
    }
}

}  // namespace
}  // namespace game
