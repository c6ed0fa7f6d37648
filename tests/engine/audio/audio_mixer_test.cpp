/*
 * Checks how the game's mixer turns decibel settings into linear group gains, and how groups and
 * exposed values are found by name. Levels go in through SetFloat under an exposed name; gains
 * come out through GroupGain under a group id, which FindMatchingGroups supplies. Every test makes
 * its own mixer, so no level set in one test reaches another.
 */
#include "engine/audio/audio_mixer.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct GainCase {
    float masterDb, musicDb, sfxDb;
    float musicGain, sfxGain;
};

class MixerGainTest : public testing::TestWithParam<GainCase> {};

TEST_P(MixerGainTest, GroupGainIsTheProductOfDecibelsUpToTheRoot) {
    AudioMixer mixer = AudioMixer::MakeGameMixer();
    const GainCase& c = GetParam();
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", c.masterDb));
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", c.musicDb));
    ASSERT_TRUE(mixer.SetFloat("MasterSFXVolume", c.sfxDb));
    EXPECT_NEAR(mixer.GroupGain(mixer.FindMatchingGroups("Music")[0]), c.musicGain, 1e-4f);
    EXPECT_NEAR(mixer.GroupGain(mixer.FindMatchingGroups("SFX")[0]), c.sfxGain, 1e-4f);
}

// A level in dB becomes a factor of 10^(dB/20), so -20 gives 0.1 and -6.0206 gives 0.5. With
// master and music both at -6.0206, music gets 0.5 * 0.5 = 0.25, while effects get the master's
// 0.5 alone.
INSTANTIATE_TEST_SUITE_P(
    Settings, MixerGainTest,
    testing::Values(GainCase{0, 0, 0, 1.0f, 1.0f}, GainCase{-20, 0, 0, 0.1f, 0.1f},
                    GainCase{-6.0206f, -6.0206f, 0, 0.25f, 0.5f},
                    GainCase{0, -80, 0, 0.0f, 1.0f},      // -80 dB is silence, not 1e-4
                    GainCase{-80, 0, 0, 0.0f, 0.0f},      // master silences its children
                    GainCase{0, 40, -200, 10.0f, 0.0f}),  // clamped to +20 and -80 dB
    [](const testing::TestParamInfo<GainCase>& p) {
        using ::testing_support::CaseNumber;
        return "Master" + CaseNumber(p.param.masterDb) + "Music" + CaseNumber(p.param.musicDb) +
               "Sfx" + CaseNumber(p.param.sfxDb);
    });

TEST(AudioMixerTest, ExposedValuesReadBackClampedAndUnknownNamesFail) {
    AudioMixer mixer = AudioMixer::MakeGameMixer();
    // Starts at a value other than the expected 0, so the check fails if GetFloat leaves it
    // untouched.
    float db = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", &db));
    EXPECT_EQ(db, 0.0f);
    mixer.SetFloat("MusicVolume", -100.0f);
    mixer.GetFloat("MusicVolume", &db);
    EXPECT_EQ(db, AudioMixer::kSilentDb);
    EXPECT_FALSE(mixer.SetFloat("Volume", 0.0f));
    EXPECT_FALSE(mixer.GetFloat("musicvolume", &db));
}

TEST(AudioMixerTest, FindMatchingGroupsSearchesPaths) {
    AudioMixer mixer = AudioMixer::MakeGameMixer();
    MixerGroupId sfx = mixer.FindMatchingGroups("SFX").at(0);
    mixer.AddGroup("SFXLoud", sfx);
    // The search matches the whole path, so SFXLoud counts here through the Master in
    // Master/SFX/SFXLoud.
    EXPECT_EQ(mixer.FindMatchingGroups("Master").size(), 4u);
    EXPECT_EQ(mixer.FindMatchingGroups("SFX").size(), 2u);
    EXPECT_EQ(mixer.GroupPath(mixer.FindMatchingGroups("Loud").at(0)), "Master/SFX/SFXLoud");
    EXPECT_TRUE(mixer.FindMatchingGroups("Voices").empty());
}

TEST(AudioMixerTest, NoGroupIsFullGain) {
    AudioMixer mixer = AudioMixer::MakeGameMixer();
    mixer.SetFloat("MasterVolume", -80.0f);
    // No group means no master either: the gain stays 1 though the master is at -80 dB.
    EXPECT_EQ(mixer.GroupGain(kNoMixerGroup), 1.0f);
    EXPECT_FALSE(mixer.Expose("MasterVolume", 0));  // taken
    EXPECT_FALSE(mixer.Expose("Other", 17));        // no such group
}

}  // namespace
}  // namespace engine
