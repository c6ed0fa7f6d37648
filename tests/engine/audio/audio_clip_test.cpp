#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// A RIFF/WAVE file with one format chunk and one data chunk, little-endian by hand.
std::string MakeWav(uint16_t format, int channels, int rate, int bits, const std::string& data) {
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint32_t v) { out += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    out += "RIFF";
    u32(static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(format);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint32_t>(channels * bits / 8));
    u16(static_cast<uint32_t>(bits));
    out += "data";
    u32(static_cast<uint32_t>(data.size()));
    return out + data;
}

struct WavCase {
    uint16_t format;
    int channels, rate, bits;
    std::string data;
    int64_t frames;
    int16_t firstSample;
};

class WavDecodeTest : public testing::TestWithParam<WavCase> {};

TEST_P(WavDecodeTest, DecodesFramesAndFirstSample) {
    const WavCase& c = GetParam();
    std::string error;
    auto clip = DecodeWav(MakeWav(c.format, c.channels, c.rate, c.bits, c.data), "x", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_EQ(clip->samples()[0], c.firstSample);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WavDecodeTest,
    testing::Values(WavCase{1, 1, 8000, 16, std::string("\x00\x40\x00\xC0", 4), 2, 0x4000},
                    WavCase{1, 2, 8000, 16, std::string("\xFF\x7F\x00\x80", 4), 1, 32767},
                    WavCase{1, 1, 8000, 8, std::string("\xFF\x80\x00", 3), 3, 127 << 8},
                    WavCase{1, 1, 8000, 24, std::string("\x00\x00\x80", 3), 1, -32768},
                    WavCase{3, 1, 8000, 32, std::string("\x00\x00\x80\xBF", 4), 1, -32767},
                    // A trailing half frame is dropped, not read past the end.
                    WavCase{1, 2, 8000, 16, std::string("\x01\x00\x02\x00\x03", 5), 1, 1}));

TEST(AudioClipTest, LengthIsFramesOverRate) {
    AudioClip clip("tone", 22050, 2, std::vector<int16_t>(22050 * 2 * 3 / 2));
    EXPECT_FLOAT_EQ(clip.length(), 1.5f);
}

TEST(AudioClipTest, EncodedWavDecodesToTheSameClip) {
    AudioClip clip("tone", 22050, 1, {0, 1000, -1000, 32767, -32768});
    std::string error;
    auto back = DecodeWav(EncodeWav(clip), "tone", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples(), clip.samples());
    EXPECT_EQ(back->sampleRate(), 22050);
}

struct BadFileCase {
    std::string bytes;
    std::string message;
};

class BadWavTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadWavTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(DecodeWav(GetParam().bytes, "bad", &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadWavTest,
    testing::Values(BadFileCase{"", "no RIFF/WAVE header"},
                    BadFileCase{"RIFF\x04\x00\x00\x00WAVX", "no RIFF/WAVE header"},
                    BadFileCase{MakeWav(1, 1, 8000, 16, "").substr(0, 12), "no format chunk"},
                    BadFileCase{MakeWav(1, 1, 8000, 16, "").substr(0, 36), "no data chunk"},
                    BadFileCase{MakeWav(2, 1, 8000, 4, "ab"), "unsupported WAV encoding"},
                    BadFileCase{MakeWav(1, 6, 8000, 16, "ab"), "unsupported WAV layout"}));

TEST(AudioClipTest, GarbageIsNotAnOggFile) {
    std::string error;
    EXPECT_FALSE(DecodeOgg("OggS and then nothing useful", "bad", &error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

class AudioAssetTest : public EngineFixture {};

TEST_F(AudioAssetTest, ManifestLoadsWavAssetsAndNamesDamagedOnes) {
    WriteContentFile("sounds/blip.wav",
                     EncodeWav(AudioClip("blip", 8000, 1, std::vector<int16_t>(4000))));
    WriteContentFile("sounds/broken.wav", "RIFF but not really");
    WriteContentFile("manifest.json",
                     R"({"scenes": [], "assets": [
                        {"key": "Blip", "kind": "audio", "file": "sounds/blip.wav"},
                        {"key": "Broken", "kind": "audio", "file": "sounds/broken.wav"}]})");
    engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
    std::string error;
    ASSERT_TRUE(engine_->LoadContent(&error)) << error;

    auto blip = GetAssets().Load<AudioClip>("Blip", &error);
    ASSERT_TRUE(blip) << error;
    EXPECT_FLOAT_EQ(blip->length(), 0.5f);
    EXPECT_FALSE(GetAssets().Load<AudioClip>("Broken", &error));
    EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A half-second 440 Hz stereo tone at 22050 Hz, encoded once with oggenc for this test.
TEST(AudioClipTest, AnOggVorbisFileDecodesWithItsLengthAndPitch) {
    std::string error;
    auto bytes = ReadWholeFile(GRIMBLE_FIXTURES_DIR "/audio/tone_440hz_stereo_half_second.ogg", &error);
    ASSERT_TRUE(bytes) << error;
    auto clip = DecodeOgg(*bytes, "tone", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // Count rising zero crossings of the left channel: 440 a second, 220 in half a second.
    int crossings = 0;
    const auto& s = clip->samples();
    for (size_t i = 2; i < s.size(); i += 2) crossings += s[i - 2] < 0 && s[i] >= 0 ? 1 : 0;
    EXPECT_NEAR(crossings, 220, 3);
}

}  // namespace
}  // namespace engine
