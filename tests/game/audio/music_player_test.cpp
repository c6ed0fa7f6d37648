/*
 * Runs the music player, the channel assigner and the countdown sound in a headless engine and
 * checks stem volumes, clips, mixer levels and the voices in the mix. MusicTest adds the audio
 * server before a test creates components; the test then runs frames and reads the sources back.
 * Player data is held outside the engine and survives its restart, so it is dropped before and
 * after these tests. The last test loads the shipped content instead and listens to its start
 * scene.
 */
#include "game/audio/MusicPlayer.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "game/audio/AssignOutputChannel.h"
#include "game/audio/CountdownSound.h"
#include "game/data/PlayerData.h"
#include "support/temp_folder.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using engine::AssetRef;
using engine::AudioClip;
using engine::AudioSource;

// The samples are all zero, since the tests look at volumes and at which clip is set, not at
// sound. Each call makes a new clip under the same key, so two tunes are told apart by pointer. 8
// seconds are 64000 samples.
AssetRef<AudioClip> Tune(float seconds) {
    return AssetRef<AudioClip>(
        "tune", std::make_shared<AudioClip>(
                    "tune", 8000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 8000))));
}

class MusicTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DropPlayerDataForTesting();
        StartEngine();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        DropPlayerDataForTesting();
    }

    // The old engine is destroyed before the next one boots. A second call within a test acts as a
    // later launch: pointers into the previous engine are stale, and audio_ is set anew.
    void StartEngine() {
        engine_.reset();
        Boot();
        audio_ = &engine().AddServer(std::make_unique<engine::AudioServer>());
    }

    // The stems are added after AddComponent has returned, so fill them in before the first frame
    // runs.
    MusicPlayer* MakePlayer(const std::vector<float>& thresholds) {
        auto* player = engine::CreateObject("Music")->AddComponent<MusicPlayer>();
        for (float threshold : thresholds) {
            auto* source =
                engine::CreateObject("Stem", &player->gameObject())->AddComponent<AudioSource>();
            source->loop = true;
            player->stems.push_back({engine::Handle<AudioSource>(source), Tune(8.0f), threshold});
        }
        return player;
    }

    static float Volume(const MusicPlayer& p, int stem) {
        return p.stems[stem].source.Get()->volume;
    }

    engine::AudioServer* audio_ = nullptr;
};

TEST_F(MusicTest, StemsFadeInAtTheirThresholdsOverOneSecond) {
    MusicPlayer* player = MakePlayer({0.0f, 0.3f, 0.6f});
    RunFrames(3);  // 30 frames a second now: the restart's wait is over
    EXPECT_EQ(engine::GetTime().targetFrameRate(), 30);
    EXPECT_EQ(Volume(*player, 0), 0.5f);
    EXPECT_EQ(Volume(*player, 1), 0.0f);
    EXPECT_TRUE(player->stems[2].source.Get()->isPlaying());  // silent, yet in step
    for (int frame = 0; frame < 15; ++frame) {
        RunFrames(1);
        // Reaching 0.5 in one second takes a step of 0.5 / 30 a frame, so 15 frames bring stem 1,
        // whose threshold of 0.3 is passed, to 0.25.
        player->UpdateVolumes(0.5f);
    }
    EXPECT_NEAR(Volume(*player, 1), 0.25f, 1e-4f);
    // 31 frames in all, one more than the second needs, and the volume stops at 0.5. Stem 2 waits
    // for 0.6 and stays silent.
    for (int frame = 0; frame < 16; ++frame) {
        RunFrames(1);
        player->UpdateVolumes(0.5f);
    }
    EXPECT_EQ(Volume(*player, 1), 0.5f);
    EXPECT_EQ(Volume(*player, 2), 0.0f);
}

TEST_F(MusicTest, AtTheThresholdExactlyTheStemIsOn) {
    MusicPlayer* player = MakePlayer({0.0f, 0.3f});
    RunFrames(3);
    // One call moves the volume by a single frame's step, so the check asks for more than zero,
    // not for the full 0.5.
    player->UpdateVolumes(0.3f);
    EXPECT_GT(Volume(*player, 1), 0.0f);
}

TEST_F(MusicTest, ANewThemeIsHeardFromItsStartAfterARestart) {
    MusicPlayer* player = MakePlayer({0.0f});
    RunFrames(30);
    AssetRef<AudioClip> theme = Tune(4.0f);
    player->SetStem(0, theme);
    EXPECT_EQ(player->GetStem(0).Get(), theme.Get());
    EXPECT_NE(player->stems[0].source.Get()->clip.Get(), theme.Get());
    // SetStem left the old clip on the source. No frame runs before the checks, so the routine has
    // to swap the clip and rewind within StartRoutine itself.
    player->StartRoutine(player->RestartAllStems());
    EXPECT_EQ(player->stems[0].source.Get()->clip.Get(), theme.Get());
    EXPECT_EQ(player->stems[0].source.Get()->time(), 0.0f);
}

TEST_F(MusicTest, AnUndefinedStemIsRefused) {
    MusicPlayer* player = MakePlayer({0.0f});
    player->SetStem(1, Tune(1.0f));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Trying to set an undefined stem"));
    EXPECT_FALSE(player->GetStem(1));
}

TEST_F(MusicTest, TheFirstStartTakesTheMixersVolumesAndLaterStartsRestoreThem) {
    audio_->mixer().SetFloat("MusicVolume", -12.0f);
    MakePlayer({0.0f});
    RunFrames(1);
    EXPECT_EQ(PlayerData::instance()->musicVolume, -12.0f);
    EXPECT_EQ(PlayerData::instance()->masterVolume, 0.0f);

    // Saved before it is dropped, so the next launch can get -6 only from what was written. The
    // -12 that the first start took from the mixer comes back with it.
    PlayerData::instance()->masterVolume = -6.0f;
    PlayerData::instance()->Save();
    DropPlayerDataForTesting();
    StartEngine();  // a later launch: the mixer starts at 0 dB again
    MakePlayer({0.0f});
    RunFrames(1);
    float db = 0.0f;
    audio_->mixer().GetFloat("MasterVolume", &db);
    EXPECT_EQ(db, -6.0f);
    audio_->mixer().GetFloat("MusicVolume", &db);
    EXPECT_EQ(db, -12.0f);
}

TEST_F(MusicTest, ASecondPlayerDestroysItsOwnObject) {
    MusicPlayer* first = MakePlayer({0.0f});
    engine::GameObject* second = engine::CreateObject("Music 2");
    second->AddComponent<MusicPlayer>();
    // The mark is there as soon as the component is added, before any frame runs.
    EXPECT_TRUE(second->isMarkedForDestroy());
    RunFrames(1);
    EXPECT_EQ(MusicPlayer::instance(), first);
}

TEST_F(MusicTest, AssignOutputChannelRoutesToTheExactlyNamedGroup) {
    MakePlayer({});
    engine::AudioMixer& mixer = audio_->mixer();
    // Replaces the server's mixer in place, so the reference stays valid and the groups are the
    // ones added below.
    mixer = engine::AudioMixer();
    engine::MixerGroupId master = mixer.AddGroup("Master");
    mixer.AddGroup("SFXLoud", master);  // matches first, but is not the one named
    mixer.AddGroup("SFX", master);
    engine::GameObject* coin = engine::CreateObject("Coin");
    coin->SetActive(false);  // so that it wakes with its field set
    auto* source = coin->AddComponent<AudioSource>();
    coin->AddComponent<AssignOutputChannel>()->mixerGroup = "SFX";
    coin->SetActive(true);
    EXPECT_EQ(mixer.GroupPath(source->output()), "Master/SFX");
}

TEST_F(MusicTest, AssignOutputChannelSaysWhatIsMissing) {
    MakePlayer({});
    engine::GameObject* mute = engine::CreateObject("Mute");
    mute->SetActive(false);
    mute->AddComponent<AssignOutputChannel>()->mixerGroup = "SFX";
    mute->SetActive(true);
    engine::GameObject* lost = engine::CreateObject("Lost");
    lost->SetActive(false);
    auto* source = lost->AddComponent<AudioSource>();
    lost->AddComponent<AssignOutputChannel>()->mixerGroup = "Voices";
    lost->SetActive(true);
    // After a frame the assigner on Mute, which has no source, is gone. Lost has a source but
    // names an unknown group, so its output stays unset.
    RunFrames(1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "That object don't have any audio source, can't change it's output"));
    EXPECT_EQ(mute->GetComponent<AssignOutputChannel>(), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Could not find any group called Voices"));
    EXPECT_EQ(source->output(), engine::kNoMixerGroup);
}

TEST_F(MusicTest, CountdownSoundStartsLateAndSwitchesOffAfterItsClip) {
    engine::GameObject* countdown = engine::CreateObject("Countdown");
    countdown->SetActive(false);
    auto* source = countdown->AddComponent<AudioSource>();
    source->clip = Tune(3.0f);
    countdown->AddComponent<CountdownSound>();
    countdown->SetActive(true);
    // The frames add up to 24, 36, 178 and 181. Sound begins between 0.4 and 0.6 s, and the object
    // goes off between 2.97 and 3.02 s: the clip's 3 s count from activation, not from the late
    // start.
    RunFrames(24);  // 0.4 s at 60 frames a second
    EXPECT_TRUE(audio_->mix().empty());
    RunFrames(12);
    EXPECT_EQ(audio_->mix().size(), 1u);
    RunFrames(142);  // 2.97 s
    EXPECT_TRUE(countdown->activeSelf());
    RunFrames(3);
    EXPECT_FALSE(countdown->activeSelf());
}

// The game as it ships: the first scene plays the menu theme within its first second.
TEST(StartSceneMusicTest, TheStartSceneIsAudibleFromItsFirstSecond) {
    ::testing_support::TempFolder data;
    DropPlayerDataForTesting();
    {
        // The inner block destroys the engine before the player data is dropped and before the
        // folder object goes.
        engine::Engine engine({data.path(), GRIMBLE_CONTENT_DIR, true, 1});
        auto& audio = engine.AddServer(std::make_unique<engine::AudioServer>());
        std::string error;
        ASSERT_TRUE(engine.LoadContent(&error)) << error;
        ASSERT_TRUE(engine.scenes().LoadNow("start"));
        for (int frame = 0; frame < 3; ++frame) engine.RunHeadlessFrame();
        int audible = 0;
        // Only voices with gain count, since a stem below its threshold plays on silently.
        for (const engine::VoiceMix& voice : audio.mix()) audible += voice.gain > 0.0f ? 1 : 0;
        EXPECT_GE(audible, 1);
        EXPECT_EQ(MusicPlayer::instance()->GetStem(0).key(), "music_menu_theme");
        for (const MusicPlayer::Stem& stem : MusicPlayer::instance()->stems) {
            EXPECT_EQ(audio.mixer().GroupName(stem.source.Get()->output()), "Music");
        }
    }
    DropPlayerDataForTesting();
}

}  // namespace
}  // namespace game
