// A run heard as a speaker would play it: the game in its window, the built-in player driving
// level 1 with the music turned off, OpenAL Soft's wave driver writing what it mixes to a file. The
// recording must be audible, and each action's sound must be found in it, in the order the run does
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "game/data/PlayerData.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"
#include "support/wave_driver.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 11025;  // both the recording and the clips are compared at this rate

// Mono at kRate, -1..1: channels averaged, then samples averaged down to the rate.
std::vector<float> Mono(const engine::AudioClip& clip) {
    const std::vector<int16_t>& s = clip.samples();
    int channels = std::max(1, clip.channels());
    int step = std::max(1, clip.sampleRate() / kRate);
    std::vector<float> out;
    size_t frames = s.size() / static_cast<size_t>(channels);
    for (size_t frame = 0; frame + static_cast<size_t>(step) <= frames;
         frame += static_cast<size_t>(step)) {
        float sum = 0.0f;
        for (size_t k = 0; k < static_cast<size_t>(step); ++k)
            for (size_t c = 0; c < static_cast<size_t>(channels); ++c)
                sum += s[(frame + k) * static_cast<size_t>(channels) + c];
        out.push_back(sum / static_cast<float>(step * channels) / 32768.0f);
    }
    return out;
}

struct Match {
    double score = 0.0;  // normalised correlation, 1 for the clip alone
    double at = -1.0;    // seconds into the recording
};

// Where the loudest tenth of a second of clip sits best in the recording, from `from` seconds on.
Match Find(const std::vector<float>& heard, const std::vector<float>& clip, double from = 0.0) {
    size_t n = std::min<size_t>(clip.size(), kRate / 10);
    size_t loudest = 0;
    double best = -1.0;
    for (size_t start = 0; start + n <= clip.size(); start += n / 4) {
        double e = 0;
        for (size_t i = 0; i < n; ++i) e += clip[start + i] * clip[start + i];
        if (e > best) {
            best = e;
            loudest = start;
        }
    }
    const float* t = clip.data() + loudest;
    double tNorm = std::sqrt(best);
    std::vector<double> energy(heard.size() + 1, 0.0);
    for (size_t i = 0; i < heard.size(); ++i) energy[i + 1] = energy[i] + heard[i] * heard[i];
    Match m;
    size_t first = loudest + static_cast<size_t>(std::max(0.0, from) * kRate);
    for (size_t i = first; i + n <= heard.size(); i += 2) {
        double w = energy[i + n] - energy[i];
        if (w <= 1e-9) continue;
        double dot = 0;
        for (size_t k = 0; k < n; ++k) dot += heard[i + k] * t[k];
        double score = dot / (std::sqrt(w) * tNorm);
        if (score > m.score)
            m = {score, (static_cast<double>(i) - static_cast<double>(loudest)) / kRate};
    }
    return m;
}

std::vector<float> Clip(const std::string& file) {
    std::string error;
    auto clip = engine::LoadAudioClip(fs::path(GRIMBLE_CONTENT_DIR) / "sounds" / file, &error);
    return clip ? Mono(*clip) : std::vector<float>();
}

// A player who turned the music off, so that the effects are heard on their own.
void WriteRecordWithoutMusic(const fs::path& data) {
    game::DropPlayerDataForTesting();
    engine::Engine engine(engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
    game::PlayerData::Create();
    game::PlayerData* player = game::PlayerData::instance();
    player->masterVolume = 0.0f;
    player->musicVolume = -80.0f;
    player->masterSFXVolume = 0.0f;
    player->Save();
    game::DropPlayerDataForTesting();
}

TEST(WaveRecording, ALevelIsAudibleWithEachActionsSoundWhereItHappens) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // A whole level mixed through the wave driver; what it sounds like is the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    ::testing_support::TempFolder folder;
    fs::create_directories(folder.path() / "data");
    WriteRecordWithoutMusic(folder.path() / "data");
    fs::path wav = folder.path() / "heard.wav";
    fs::path conf = ::testing_support::WriteWaveDriverConfig(folder.path(), wav);
    ::testing_support::XvfbRun run = ::testing_support::RunUnderXvfb(
        "env " + ::testing_support::WaveDriverEnvironment(conf) + " " + GRIMBLE_BINARY +
        " --data-dir " + (folder.path() / "data").string() + " --bot --levels 1-1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!fs::exists(wav)) GTEST_SKIP() << "OpenAL's wave driver wrote nothing: " << run.output;
    std::string error;
    auto bytes = engine::ReadWholeFile(wav, &error);
    ASSERT_TRUE(bytes) << error;
    auto recording = engine::DecodeWav(*bytes, "heard", &error);  // whole, in memory
    ASSERT_TRUE(recording) << error;
    std::vector<float> heard = Mono(*recording);
    ASSERT_GT(heard.size(), static_cast<size_t>(kRate * 3)) << "shorter than the countdown";

    double sum = 0;
    for (float s : heard) sum += s * s;
    double rms = std::sqrt(sum / static_cast<double>(heard.size()));
    RecordProperty("rms", std::to_string(rms));
    EXPECT_GT(rms, 0.02) << "the level is all but silent";

    // Each action is looked for only after the actions the run does before it (`after`, indices
    // into the list), so a busy machine that stretches the run, or a like-sounding moment earlier
    // on, cannot put an action before its cause.
    struct Action {
        const char* clip;
        std::vector<size_t> after;
        double slack;  // seconds an action may start before the ones it follows
        Match match;
    };
    std::vector<Action> actions = {{"go.wav", {}, 0.0, {}},
                                   {"countdown.wav", {0}, 0.5, {}},
                                   {"tick.wav", {1}, 0.0, {}},
                                   {"coin.wav", {1}, 0.0, {}},
                                   {"win.wav", {2, 3}, 0.0, {}}};
    std::string heardAt;
    for (Action& a : actions) {
        std::vector<float> clip = Clip(a.clip);
        ASSERT_FALSE(clip.empty()) << a.clip;
        double from = 0.0;
        for (size_t earlier : a.after) from = std::max(from, actions[earlier].match.at - a.slack);
        a.match = Find(heard, clip, from);
        heardAt += std::string(" ") + a.clip + " " + std::to_string(a.match.score) + " at " +
                   std::to_string(a.match.at);
        RecordProperty(a.clip, std::to_string(a.match.score) + " at " + std::to_string(a.match.at));
        EXPECT_GT(a.match.score, 0.5)
            << a.clip << " is not in the recording after its cause;" << heardAt;
    }
    // A sound of something that never happened scores low: the search tells clips apart.
    Match lose = Find(heard, Clip("lose.wav"));
    RecordProperty("lose.wav", std::to_string(lose.score));
    EXPECT_LT(lose.score, 0.5) << "the lost level's sound seems to be in a won run";
}

}  // namespace
