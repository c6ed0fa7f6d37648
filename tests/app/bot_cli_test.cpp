// grimble --bot as the test command uses it: the headless bot proves a level, plays a range
// as a new player would, refuses levels the content lacks, and starts as a demo in the window.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/durable_file.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

struct BotRun {
    int exitCode = -1;
    std::string out;  // stdout; stderr goes to the file next to the data folder
    std::string err;
};

class BotCli : public testing::Test {
  protected:
    BotRun Grimble(const std::string& args) const {
        std::string errFile = (folder_.path() / "stderr").string();
        std::string command = std::string(GRIMBLE_BINARY) + " --data-dir " + data() + " " + args +
                              " 2>" + errFile + " </dev/null";
        BotRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            run.out.append(buffer.data(), n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (FILE* f = fopen(errFile.c_str(), "r")) {
            while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
                run.err.append(buffer.data(), n);
            fclose(f);
        }
        return run;
    }
    std::string data() const { return (folder_.path() / "data").string(); }

    static nlohmann::json LastLine(const std::string& text) {
        size_t end = text.find_last_not_of('\n');
        if (end == std::string::npos) return nullptr;
        size_t start = text.rfind('\n', end);
        start = start == std::string::npos ? 0 : start + 1;
        return nlohmann::json::parse(text.substr(start, end - start + 1), nullptr, false);
    }

    ::testing_support::TempFolder folder_;
};

TEST_F(BotCli, HeadlessBotCompletesLevelOneInTestingMode) {
    BotRun run = Grimble("--headless --bot --level 1");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json line = LastLine(run.out);
    ASSERT_TRUE(line.is_object()) << run.out;
    EXPECT_EQ(line["level"], 1);
    EXPECT_EQ(line["outcome"], "complete");
    EXPECT_GE(line["multiplier"].get<int>(), 1);
    EXPECT_GT(line["frames"].get<int>(), 0);

    BotRun prefs = Grimble("prefs dump");
    nlohmann::json values = nlohmann::json::parse(prefs.out, nullptr, false);
    EXPECT_EQ(values["levelId"], 1) << "testing mode keeps the game at its level";
    EXPECT_EQ(values["gamesPlayed"], 1);
}

TEST_F(BotCli, ARangeStartsAsANewPlayerAndMovesOn) {
    ASSERT_EQ(Grimble("prefs set Score 900").exitCode, 0);
    BotRun run = Grimble("--headless --bot --levels 1-3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json line = LastLine(run.out);
    ASSERT_TRUE(line.is_object()) << run.out;
    EXPECT_EQ(line["outcome"], "complete");
    ASSERT_EQ(line["levels"].size(), 3u);
    int multipliers = 0;
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(line["levels"][n]["level"], n + 1);
        multipliers += line["levels"][n]["multiplier"].get<int>();
    }

    nlohmann::json values = nlohmann::json::parse(Grimble("prefs dump").out, nullptr, false);
    EXPECT_EQ(values["levelId"], 4);
    EXPECT_EQ(values["gamesPlayed"], 3);
    EXPECT_GE(values["Score"].get<int>(), 150);
    EXPECT_EQ(values["Score"], 50 * multipliers) << "the first-run values replace the old score";
}

// --bot-die-once lets the first run end at the gaps; without --bot-continue the bot says
// "No thanks", types its name into the game over's box, runs again and completes the level.
TEST_F(BotCli, DyingOnceGoesThroughTheGameOverAndItsRetry) {
    BotRun run = Grimble("--headless --bot --levels 1-1 --bot-die-once");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json line = LastLine(run.out);
    ASSERT_TRUE(line.is_object()) << run.out;
    ASSERT_EQ(line["levels"].size(), 2u) << line;
    EXPECT_EQ(line["levels"][0]["outcome"], "dead");
    EXPECT_EQ(line["levels"][1]["outcome"], "complete");
    ASSERT_EQ(line["player"]["highscores"].size(), 1u) << line;
    EXPECT_EQ(line["player"]["highscores"][0]["name"], "Bot") << "typed key by key";
}

// With --bot-continue on a record of 10 premium, the death asked for is bought back: the run
// goes on from before the gap and all three levels are completed, without a game over.
TEST_F(BotCli, DyingOnceAndContinuingCompletesTheLevelsForThreePremium) {
    std::filesystem::create_directories(data());
    BotRun made = Grimble("save new " + data() + "/save.bin");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string save = engine::ReadWholeFile(data() + "/save.bin", nullptr).value_or("");
    ASSERT_GE(save.size(), 44u);
    save[40] = 10;  // premium, at its place in a new save of version 12
    ASSERT_TRUE(engine::WriteFileDurably(data() + "/save.bin", save, nullptr));
    BotRun run = Grimble("--headless --bot --levels 1-3 --bot-die-once --bot-continue");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    nlohmann::json line = LastLine(run.out);
    ASSERT_TRUE(line.is_object()) << run.out;
    ASSERT_EQ(line["levels"].size(), 4u) << line;
    EXPECT_EQ(line["levels"][0]["outcome"], "dead");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(line["levels"][n]["level"], n);
        EXPECT_EQ(line["levels"][n]["outcome"], "complete");
    }
    EXPECT_EQ(line["player"]["highscores"].size(), 0u) << "no game over was filed";
    EXPECT_EQ(line["player"]["premium"], 10 - 3 + 3) << "3 for the second chance, a gem a level";
}

TEST_F(BotCli, LevelsTheContentLacksAreRefusedInOneLine) {
    for (const char* args : {"--level 0", "--level 99", "--level x", "--level -1", "--levels 1-99",
                             "--levels 2-1", "--levels 1-x"}) {
        BotRun run = Grimble(std::string("--headless --bot ") + args);
        EXPECT_NE(run.exitCode, 0) << args;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
        EXPECT_NE(run.err.find("grimble: "), std::string::npos) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
    }
}

// Rounds start from level 1 and end at the last level: a part of them is refused with the range
// to give. After the last level the game goes back ten levels, so the second round plays from
// there to the last level again, in the same process.
TEST_F(BotCli, RoundsPlayTheLevelsOverAgainInOneProcess) {
    // Forty-one levels: minutes under the sanitizers, which play the wrap after the last level
    // in BotRound and a spread of the levels one by one instead.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    BotRun refused = Grimble("--headless --bot --levels 1-1 --rounds 2");
    EXPECT_EQ(refused.exitCode, 2);
    size_t at = refused.err.find("give --levels 1-");
    ASSERT_NE(at, std::string::npos) << refused.err;
    int last = std::stoi(refused.err.substr(at + 16));
    BotRun run = Grimble("--headless --bot --levels 1-" + std::to_string(last) + " --rounds 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<int> expected;
    for (int n = 1; n <= last; ++n) expected.push_back(n);
    for (int n = std::max(1, last - 10); n <= last; ++n) expected.push_back(n);
    nlohmann::json line = LastLine(run.out);
    ASSERT_EQ(line["levels"].size(), expected.size()) << line;
    for (size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(line["levels"][n]["level"], expected[n]) << n;
        EXPECT_EQ(line["levels"][n]["outcome"], "complete") << n;
    }
}

TEST_F(BotCli, ALevelNeedsTheBot) {
    BotRun run = Grimble("--headless --level 1");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--bot"), std::string::npos) << run.err;
}

TEST_F(BotCli, InTheWindowTheBotStartsAsADemo) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::XvfbRun run = ::testing_support::RunUnderXvfb(
        std::string(GRIMBLE_BINARY) + " --data-dir " + data() + " --bot --frames 30");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json line = LastLine(run.output);
    ASSERT_TRUE(line.is_object()) << run.output;
    EXPECT_EQ(line["level"], 1);
}

// The demo starts where a player starts, so the start scene's music plays on from the first
// screens: OpenAL's wave driver hears it in the first two seconds, before any level is driven.
TEST_F(BotCli, TheWindowDemoHasItsMusicFromTheFirstScreens) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    std::filesystem::path wav = folder_.path() / "heard.wav";
    std::filesystem::path conf = folder_.path() / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
    ::testing_support::XvfbRun run = ::testing_support::RunUnderXvfb(
        "env ALSOFT_CONF=" + conf.string() + " ALSOFT_DRIVERS=wave " + GRIMBLE_BINARY +
        " --data-dir " + data() + " --bot --fixed-step --frames 120");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!std::filesystem::exists(wav)) GTEST_SKIP() << "OpenAL's wave driver wrote nothing";
    std::string error;
    auto bytes = engine::ReadWholeFile(wav, &error);
    ASSERT_TRUE(bytes) << error;
    auto heard = engine::DecodeWav(*bytes, "heard", &error);
    ASSERT_TRUE(heard) << error;
    double sum = 0.0;
    for (int16_t sample : heard->samples()) sum += double(sample) * sample;
    double rms = std::sqrt(sum / double(std::max<size_t>(1, heard->samples().size()))) / 32768.0;
    EXPECT_GT(rms, 0.02) << "the demo's first screens are silent";
}

}  // namespace
