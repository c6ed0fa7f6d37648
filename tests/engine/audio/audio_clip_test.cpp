/*
 * Checks that WAV and Ogg Vorbis bytes become 16-bit clips with the right rate, channels, frames
 * and samples, and that bad bytes give an error text instead of a clip. WAV input is assembled in
 * memory by MakeWav, while Ogg input comes from a recorded tone that is also cut and overwritten
 * at random. Streamed reading is compared with the whole decode of the same sound. The tests with
 * an engine write a manifest first and then load clips as assets or through a scene.
 */
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/durable_file.h"
#include "support/case_names.h"
#include "support/temp_folder.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// A RIFF/WAVE file with one format chunk and one data chunk, little-endian by hand.
std::string MakeWav(uint16_t format, int channels, int rate, int bits, const std::string& data) {
    std::string out;
    // Shifting out the low byte first gives little-endian output whatever the byte order of the
    // machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint32_t v) { out += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    out += "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data header
    // make 36, plus the data.
    u32(static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(format);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 8000 Hz gives 32000 and 4.
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint32_t>(channels * bits / 8));
    u16(static_cast<uint32_t>(bits));
    out += "data";
    u32(static_cast<uint32_t>(data.size()));
    return out + data;
}

// A frame holds one sample for each channel, and firstSample is the value after conversion to 16
// bits, whatever the width in the file.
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

// The strings carry explicit lengths because they hold zero bytes. 8-bit samples are unsigned
// around 128, so 0xFF becomes 127 << 8. The 24-bit bytes 00 00 80 are the lowest value and keep
// their top 16 bits, -32768. The float bytes are -1.0, which gives -32767, so floats are scaled by
// 32767. In the last case 5 bytes at 4 a frame make one frame.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WavDecodeTest,
    testing::Values(WavCase{1, 1, 8000, 16, std::string("\x00\x40\x00\xC0", 4), 2, 0x4000},
                    WavCase{1, 2, 8000, 16, std::string("\xFF\x7F\x00\x80", 4), 1, 32767},
                    WavCase{1, 1, 8000, 8, std::string("\xFF\x80\x00", 3), 3, 127 << 8},
                    WavCase{1, 1, 8000, 24, std::string("\x00\x00\x80", 3), 1, -32768},
                    WavCase{3, 1, 8000, 32, std::string("\x00\x00\x80\xBF", 4), 1, -32767},
                    // A trailing half frame is dropped, not read past the end.
                    WavCase{1, 2, 8000, 16, std::string("\x01\x00\x02\x00\x03", 5), 1, 1}),
    [](const testing::TestParamInfo<WavCase>& p) {
        const WavCase& c = p.param;
        const char* layout = c.channels == 1 ? "Mono" : c.channels == 2 ? "Stereo" : "Channels";
        // The byte count keeps the two 16-bit stereo cases apart, as test names must be unique.
        return std::string(c.format == 3 ? "Float" : "Pcm") + std::to_string(c.bits) + layout +
               std::to_string(c.data.size()) + "Bytes";
    });

TEST(AudioClipTest, LengthIsFramesOverRate) {
    // 66150 samples over 2 channels are 33075 frames, and 33075 / 22050 is 1.5 s.
    AudioClip clip("tone", 22050, 2, std::vector<int16_t>(22050 * 2 * 3 / 2));
    EXPECT_FLOAT_EQ(clip.length(), 1.5f);
}

TEST(AudioClipTest, EncodedWavDecodesToTheSameClip) {
    // Includes both ends of the 16-bit range, where scaling or clamping on the way would show.
    AudioClip clip("tone", 22050, 1, {0, 1000, -1000, 32767, -32768});
    std::string error;
    auto back = DecodeWav(EncodeWav(clip), "tone", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples(), clip.samples());
    EXPECT_EQ(back->sampleRate(), 22050);
}

struct BadFileCase {
    const char* name;
    std::string bytes;
    std::string message;
};

class BadWavTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadWavTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(DecodeWav(GetParam().bytes, "bad", &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// MakeWav's header is 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data header. Cutting
// at 12 therefore loses the format chunk, and cutting at 36 keeps it but loses the data chunk. The
// six-channel file has an encoding that is accepted, so its layout is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadWavTest,
    testing::Values(
        BadFileCase{"Empty", "", "no RIFF/WAVE header"},
        BadFileCase{"NotWave", std::string("RIFF\x04\x00\x00\x00WAVX", 12), "no RIFF/WAVE header"},
        BadFileCase{"NoFormatChunk", MakeWav(1, 1, 8000, 16, "").substr(0, 12), "no format chunk"},
        BadFileCase{"NoDataChunk", MakeWav(1, 1, 8000, 16, "").substr(0, 36), "no data chunk"},
        BadFileCase{"FourBitAdpcm", MakeWav(2, 1, 8000, 4, "ab"), "unsupported WAV encoding"},
        BadFileCase{"SixChannels", MakeWav(1, 6, 8000, 16, "ab"), "unsupported WAV layout"}),
    ::testing_support::CaseNameField());

TEST(AudioClipTest, GarbageIsNotAnOggFile) {
    std::string error;
    // Starts with the right four letters, so the refusal must come from what follows them.
    EXPECT_FALSE(DecodeOgg("OggS and then nothing useful", "bad", &error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

class AudioAssetTest : public EngineFixture {};

TEST_F(AudioAssetTest, ManifestLoadsWavAssetsAndNamesDamagedOnes) {
    std::vector<int16_t> ramp(4000);
    // Runs from -32000 to 3999 * 16 - 32000 = 31984, inside 16 bits. The subtraction wraps in
    // size_t for small i, and the cast brings back the negative value.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 16 - 32000);
    WriteContentFile("sounds/blip.wav", EncodeWav(AudioClip("blip", 8000, 1, ramp)));
    WriteContentFile("sounds/broken.wav", "RIFF but not really");
    WriteContentFile("manifest.json",
                     R"({"scenes": [], "assets": [
                        {"key": "Blip", "kind": "audio", "file": "sounds/blip.wav"},
                        {"key": "Broken", "kind": "audio", "file": "sounds/broken.wav"}]})");
    engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
    std::string error;
    // Succeeds although broken.wav is damaged: the fault is reported when that asset is asked for.
    ASSERT_TRUE(engine_->LoadContent(&error)) << error;

    auto blip = GetAssets().Load<AudioClip>("Blip", &error);
    ASSERT_TRUE(blip) << error;
    EXPECT_FLOAT_EQ(blip->length(), 0.5f);
    // Its frames are decoded when first asked for, not at the load.
    EXPECT_FALSE(blip->decoded());
    EXPECT_EQ(blip->samples(), ramp);
    EXPECT_TRUE(blip->decoded());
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
    auto bytes =
        ReadWholeFile(GRIMBLE_FIXTURES_DIR "/audio/tone_440hz_stereo_half_second.ogg", &error);
    ASSERT_TRUE(bytes) << error;
    auto clip = DecodeOgg(*bytes, "tone", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // Count rising zero crossings of the left channel: 440 a second, 220 in half a second.
    int crossings = 0;
    const auto& s = clip->samples();
    // Samples are interleaved, so steps of two stay on the left channel. Counting just the rises
    // gives one crossing per cycle.
    for (size_t i = 2; i < s.size(); i += 2) crossings += s[i - 2] < 0 && s[i] >= 0 ? 1 : 0;
    EXPECT_NEAR(crossings, 220, 3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

std::string ToneOgg() {
    std::string error;
    auto bytes =
        ReadWholeFile(GRIMBLE_FIXTURES_DIR "/audio/tone_440hz_stereo_half_second.ogg", &error);
    EXPECT_TRUE(bytes) << error;
    // An unreadable file has already failed the check above; the empty string avoids reading a
    // missing value.
    return bytes.value_or("");
}

std::vector<int16_t> ReadAll(AudioStream& stream, int channels) {
    std::vector<int16_t> out;
    std::vector<int16_t> chunk(1000 * channels);
    // Read counts frames, not samples, hence the factor of channels in the buffer and the copy.
    // The last read may be short, so n frames are taken, not 1000.
    for (int64_t n; (n = stream.Read(chunk.data(), 1000)) > 0;) {
        out.insert(out.end(), chunk.begin(), chunk.begin() + n * channels);
    }
    return out;
}

// Cut anywhere, or with bytes overwritten, an Ogg file is refused with a reason or decodes to
// whole frames; the sanitizers watch the decoder's reads and its memory.
TEST(AudioClipTest, DamagedOggFilesAreRefusedOrDecodedNeverACrash) {
    const std::string good = ToneOgg();
    // A fixed seed repeats the same damage, so the index printed on failure identifies a case.
    std::mt19937 random(4);
    for (int i = 0; i < 120; ++i) {
        std::string bytes = good;
        if (i % 3 == 0) {
            bytes.resize(std::uniform_int_distribution<size_t>(0, good.size())(random));
        } else {
            // The shift binds tighter than the comparison: 1, 2, 4, 8 or 16 bytes are overwritten,
            // depending on i.
            for (int f = 0; f < 1 << (i % 5); ++f) {
                bytes[std::uniform_int_distribution<size_t>(0, good.size() - 1)(random)] =
                    static_cast<char>(random());
            }
        }
        std::string error;
        auto clip = DecodeOgg(bytes, "damaged", &error);
        if (!clip) {
            EXPECT_FALSE(error.empty()) << i;
            continue;
        }
        EXPECT_EQ(clip->samples().size() % clip->channels(), 0u);
        // The tone lasts half a second, so damage must not make a clip claim far more than the
        // file holds.
        EXPECT_LE(clip->length(), 1.0f) << i;
    }
}

// Streamed from the disk, a clip gives the frames its whole decode has, from any frame on.
TEST(AudioClipTest, AStreamedClipReadsTheSameFramesFromItsFile) {
    std::string error;
    auto whole = DecodeOgg(ToneOgg(), "tone", &error);
    ASSERT_TRUE(whole) << error;
    ::testing_support::TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    std::ofstream(folder / "tone.ogg", std::ios::binary) << ToneOgg();
    // Written from the decoded samples, so both files are expected to give exactly the same
    // frames.
    std::ofstream(folder / "tone.wav", std::ios::binary) << EncodeWav(*whole);
    for (const char* name : {"tone.ogg", "tone.wav"}) {
        auto clip = LoadAudioClip(folder / name, &error, /*stream=*/true);
        ASSERT_TRUE(clip) << error;
        EXPECT_TRUE(clip->streamed());
        EXPECT_TRUE(clip->samples().empty());
        EXPECT_EQ(clip->frames(), whole->frames()) << name;
        auto stream = clip->OpenStream(&error);
        ASSERT_TRUE(stream) << error;
        EXPECT_EQ(ReadAll(*stream, 2), whole->samples()) << name;
        // Seek counts frames: 5000 stereo frames are the 10000 samples skipped in the comparison
        // below.
        ASSERT_TRUE(stream->Seek(5000));
        std::vector<int16_t> rest = ReadAll(*stream, 2);
        EXPECT_EQ(rest,
                  std::vector<int16_t>(whole->samples().begin() + 10000, whole->samples().end()))
            << name;
        EXPECT_FALSE(LoadAudioClip(folder / name, &error)->streamed());  // short: in memory
    }
    std::filesystem::remove(folder / "tone.ogg");
    // The clip loads while its file is there, but OpenStream goes back to the disk, so once the
    // file is removed it fails and gives the reason.
    auto gone = LoadAudioClip(folder / "tone.wav", &error, true);
    std::filesystem::remove(folder / "tone.wav");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->OpenStream(&error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

class AudioSkipTest : public EngineFixture {};

// One sound that cannot be read leaves its source without a clip; the scene is still built.
TEST_F(AudioSkipTest, AClipThatCannotBeReadIsLeftOutOfItsSceneWithAWarning) {
    WriteContentFile("sounds/hum.wav",
                     EncodeWav(AudioClip("hum", 8000, 1, std::vector<int16_t>(800, 300))));
    WriteContentFile("sounds/broken.ogg", "OggS and then nothing");
    WriteContentFile("manifest.json", R"({
        "scenes": [{"name": "s", "file": "s.json"}],
        "assets": [{"key": "Hum", "kind": "audio", "file": "sounds/hum.wav"},
                   {"key": "Broken", "kind": "audio", "file": "sounds/broken.ogg"},
                   {"key": "Gone", "kind": "audio", "file": "sounds/gone.wav"}]})");
    // The readable clip shares the scene with the two bad ones, which shows that a failure stays
    // with its own source.
    WriteContentFile("s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "fields": {"clip": {"asset": "Hum"}}}]},
        {"name": "B", "components": [{"type": "AudioSource", "fields": {"clip": {"asset": "Broken"}}}]},
        {"name": "C", "components": [{"type": "AudioSource", "fields": {"clip": {"asset": "Gone"}}}]}
    ]})");
    engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
    std::string error;
    ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    ASSERT_TRUE(scenes().LoadNow("s"));
    EXPECT_TRUE(FindObject("A")->GetComponent<AudioSource>()->clip);
    EXPECT_FALSE(FindObject("B")->GetComponent<AudioSource>()->clip);
    EXPECT_FALSE(FindObject("C")->GetComponent<AudioSource>()->clip);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "broken.ogg: not a readable Ogg Vorbis file"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "gone.wav: no such file"));
}

}  // namespace
}  // namespace engine
