/*
 * Plays clips on AudioSource components in a running engine and checks the voices that the
 * AudioServer mixes for them. The usual path is to set up a source, call Play, run frames, then
 * read the mix or the source's own state. A frame stands for 1/60 s, so frame counts are weighed
 * against clip lengths, with a small margin around each ending. The last test builds its engine
 * from content files, to cover sources that a scene file describes.
 */
#include "engine/audio/audio_source.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Only the length matters to these tests, so each sample is the same. At 8000 mono samples a
// second, 0.5 s takes 4000 of them.
AssetRef<AudioClip> Tone(float seconds) {
    auto clip = std::make_shared<AudioClip>(
        "tone", 8000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 1000));
    return AssetRef<AudioClip>("tone", clip);
}

class AudioSourceTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Boot();
        // The engine takes ownership of the server; audio_ only borrows it.
        audio_ = &engine().AddServer(std::make_unique<AudioServer>());
    }

    AudioSource* MakeSource(float seconds) {
        auto* source = CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = Tone(seconds);
        return source;
    }

    const std::vector<VoiceMix>& Heard() { return audio_->mix(); }

    AudioServer* audio_ = nullptr;
};

TEST_F(AudioSourceTest, SpeakerGetsSourceVolumeTimesGroupsTimesListener) {
    AudioSource* source = MakeSource(1.0f);
    source->volume = 0.5f;
    source->SetOutput(audio_->mixer().FindMatchingGroups("Music").at(0));
    audio_->mixer().SetFloat("MusicVolume", -6.0206f);
    audio_->mixer().SetFloat("MasterVolume", -20.0f);
    audio_->listener().SetVolume(0.5f);
    source->Play();
    RunFrames(1);
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_NEAR(Heard()[0].gain, 0.5f * 0.5f * 0.1f * 0.5f, 1e-5f);
    audio_->listener().SetVolume(7.0f);
    RunFrames(1);
    // The listener's factor is gone from the product, as a volume of 7 counts as 1.
    EXPECT_NEAR(Heard()[0].gain, 0.5f * 0.5f * 0.1f, 1e-5f);
}

TEST_F(AudioSourceTest, AClipPlaysForItsLengthThenStops) {
    AudioSource* source = MakeSource(1.0f);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    // 57 frames are 0.95 s, inside the clip; the 62 reached below are past its end at frame 60.
    RunFrames(57);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 57.0f / 60.0f, 1e-4f);
    RunFrames(5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAround) {
    AudioSource* source = MakeSource(1.0f);
    source->loop = true;
    source->Play();
    RunFrames(90);
    EXPECT_TRUE(source->isPlaying());
    // 90 frames are 1.5 s, and one whole clip is taken off at the wrap.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_TRUE(Heard()[0].loop);
}

TEST_F(AudioSourceTest, PitchSpeedsPlaybackUp) {
    AudioSource* source = MakeSource(1.0f);
    source->pitch = 2.0f;
    source->Play();
    // At double pitch 28 frames cover 56/60 s of the clip, and 32 would cover 64/60, past its end.
    RunFrames(28);
    EXPECT_TRUE(source->isPlaying());
    RunFrames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceWhereItIs) {
    AudioSource* source = MakeSource(1.0f);
    source->Play();
    RunFrames(30);
    audio_->listener().SetPaused(true);
    RunFrames(120);
    // A paused listener leaves the source playing, unlike Pause on the source itself, after which
    // isPlaying is false.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    // The server was made without naming a backend, and this unchecked cast relies on the default
    // being the headless one.
    auto& headless = static_cast<HeadlessAudioBackend&>(audio_->backend());
    EXPECT_TRUE(headless.paused());
    audio_->listener().SetPaused(false);
    // 30 frames before the pause and 33 after make 63, enough to end the clip; the 120 between do
    // not count.
    RunFrames(33);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SourcePauseSilencesAndResumesAtTheSamePlace) {
    AudioSource* source = MakeSource(1.0f);
    source->Play();
    RunFrames(30);
    source->Pause();
    RunFrames(60);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Heard().empty());
    source->UnPause();
    RunFrames(1);
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_NEAR(Heard()[0].cursor, 31.0f / 60.0f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverPlayAndStopEndsEverything) {
    AudioSource* source = MakeSource(2.0f);
    source->Play();
    source->PlayOneShot(Tone(0.5f), 0.5f);
    source->PlayOneShot(Tone(0.5f));
    source->Play();  // restarts its own clip and leaves the shots alone
    RunFrames(1);
    ASSERT_EQ(Heard().size(), 3u);
    EXPECT_NEAR(Heard()[0].gain, 0.5f, 1e-6f);
    // 41 frames are 0.68 s: beyond the 0.5 s shots, well within the 2 s clip.
    RunFrames(40);
    EXPECT_EQ(Heard().size(), 1u);  // the shots are over, the clip is not
    source->PlayOneShot(Tone(0.5f));
    source->Stop();
    RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(AudioSourceTest, PlayDelayedIsSilentUntilTheDelayIsOver) {
    AudioSource* source = MakeSource(1.0f);
    source->PlayDelayed(0.5f);
    RunFrames(29);
    // A source waiting out its delay already counts as playing, though it has no voice in the mix.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(Heard().empty());
    RunFrames(2);
    ASSERT_EQ(Heard().size(), 1u);
    // The delay ends at frame 30 and this is frame 31, so the clip must be near its start, not
    // half a second in.
    EXPECT_LT(Heard()[0].cursor, 2.0 / 60.0);
    RunFrames(57);
    EXPECT_TRUE(source->isPlaying());  // 1.5 s in: the clip started half a second late
    RunFrames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsItsSource) {
    AudioSource* source = MakeSource(1.0f);
    source->Play();
    source->gameObject().SetActive(false);
    // No frame runs in between: deactivating must stop the source at once.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarnsAndPlaysNothing) {
    AudioSource* source = CreateObject("Mute")->AddComponent<AudioSource>();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "has no clip to play"));
}

// Adds no audio server in SetUp, since the test writes its content files before it makes the
// engine.
class AudioSourceFileTest : public EngineFixture {};

TEST_F(AudioSourceFileTest, SceneFileRoutesToAGroupByNameAndPlaysOnAwake) {
    WriteContentFile("sounds/hum.wav",
                     EncodeWav(AudioClip("hum", 8000, 1, std::vector<int16_t>(8000, 300))));
    WriteContentFile("manifest.json", R"({
        "scenes": [{"name": "s", "file": "s.json"}],
        "assets": [{"key": "Hum", "kind": "audio", "file": "sounds/hum.wav"}]})");
    WriteContentFile("s.json", R"({"objects": [
        {"name": "Engine", "components": [{"type": "AudioSource", "fields": {
            "clip": {"asset": "Hum"}, "volume": 0.8, "loop": true, "playOnAwake": true, "output": "SFX"}}]},
        {"name": "Lost", "components": [{"type": "AudioSource", "fields": {"output": "Voices"}}]}
    ]})");
    engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
    AudioServer& audio = engine_->AddServer(std::make_unique<AudioServer>());
    std::string error;
    ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    audio.mixer().SetFloat("MasterSFXVolume", -20.0f);
    ASSERT_TRUE(scenes().LoadNow("s"));
    RunFrames(2);

    auto* hum = FindObject("Engine")->GetComponent<AudioSource>();
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_EQ(audio.mixer().GroupName(hum->output()), "SFX");
    ASSERT_EQ(audio.mix().size(), 1u);
    // 0.8 from the scene file times 0.1 for the group's -20 dB.
    EXPECT_NEAR(audio.mix()[0].gain, 0.08f, 1e-5f);
    // The unknown group is reported, but it does not keep the scene from loading.
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "No mixer group called Voices"));
}

}  // namespace
}  // namespace engine
