// Hears the OpenAL backend through OpenAL Soft's wave driver, which writes what it mixes to
// a WAV file in real time. Skipped when OpenAL cannot open that device.
#include "engine/audio/openal_backend.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "support/wave_driver.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

AssetRef<AudioClip> Sine(int rate, float seconds, float hz) {
    std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<int16_t>(20000.0 * std::sin(2.0 * std::numbers::pi * hz * i / rate));
    }
    return AssetRef<AudioClip>("sine", std::make_shared<AudioClip>("sine", rate, 1, samples));
}

int PeakOf(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

class OpenAlRecordTest : public EngineFixture {
  protected:
    // The OpenAL backend on the wave driver recording to wav; null with the reason when OpenAL
    // cannot open that device.
    std::unique_ptr<AudioBackend> WaveBackend(const std::filesystem::path& wav,
                                              std::string* error) {
        std::filesystem::path conf = ::testing_support::WriteWaveDriverConfig(root_, wav);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        std::unique_ptr<AudioBackend> backend = MakeOpenAlBackend(error);
        unsetenv("ALSOFT_CONF");
        unsetenv("ALSOFT_DRIVERS");
        return backend;
    }
};

TEST_F(OpenAlRecordTest, WaveDriverRecordsThePlayedToneAtItsGain) {
    std::filesystem::path wav = root_ / "heard.wav";
    std::string error;
    std::unique_ptr<AudioBackend> backend = WaveBackend(wav, &error);
    if (!backend) GTEST_SKIP() << error;
    Boot();
    engine().AddServer(std::make_unique<AudioServer>(std::move(backend)));
    auto* source = CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = Sine(22050, 0.3f, 440.0f);
    source->volume = 0.5f;
    source->Play();
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_FALSE(source->isPlaying());
    engine_.reset();  // closes the device, which finishes the file

    auto bytes = ReadWholeFile(wav, &error);
    ASSERT_TRUE(bytes) << error;
    auto heard = DecodeWav(*bytes, "heard", &error);
    ASSERT_TRUE(heard) << error;
    EXPECT_GT(heard->length(), 0.3f);
    int peak = PeakOf(*heard);
    RecordProperty("peak", peak);
    EXPECT_GT(peak, 20000 * 0.5 * 0.5);  // panned to the middle: each channel carries part of it
    EXPECT_LT(peak, 20000 * 0.5 * 1.1);
}

// A streamed clip longer than the buffers OpenAL holds of it is heard to its end: the backend
// refills them as they play.
TEST_F(OpenAlRecordTest, AStreamedClipIsHeardWholeAsItsBuffersAreRefilled) {
    std::filesystem::path wav = root_ / "heard.wav";
    std::string error;
    std::unique_ptr<AudioBackend> backend = WaveBackend(wav, &error);
    if (!backend) GTEST_SKIP() << error;
    std::ofstream(root_ / "long.wav", std::ios::binary) << EncodeWav(*Sine(44100, 0.9f, 440.0f));
    auto clip = LoadAudioClip(root_ / "long.wav", &error, /*stream=*/true);
    ASSERT_TRUE(clip && clip->streamed()) << error;
    Boot();
    engine().AddServer(std::make_unique<AudioServer>(std::move(backend)));
    auto* source = CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = AssetRef<AudioClip>("long", clip);
    source->Play();
    auto start = std::chrono::steady_clock::now();
    while (source->isPlaying() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine_.reset();

    auto bytes = ReadWholeFile(wav, &error);
    ASSERT_TRUE(bytes) << error;
    auto heard = DecodeWav(*bytes, "heard", &error);
    ASSERT_TRUE(heard) << error;
    // From the first loud frame to the last: the whole clip, not the first buffers of it.
    const std::vector<int16_t>& s = heard->samples();
    int64_t first = -1, last = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) < 4000) continue;
        int64_t frame = static_cast<int64_t>(i) / heard->channels();
        if (first < 0) first = frame;
        last = frame;
    }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(static_cast<double>(last - first) / heard->sampleRate(), 0.9, 0.05);
}

}  // namespace
}  // namespace engine
