// Recorded play as tests: the sessions of tests/fixtures/sessions (recorded with the built-in
// player by tools/record_sessions.sh) replay headless to the states they were recorded with and
// end where the player saw them end; a session recorded in the window replays headless to the
// same hash; the same seed plays the same run; a round of shooting levels replays to its end; a
// replay that leaves its recording says at which frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "support/command.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

using testing_support::CommandResult;
using testing_support::Grimble;

nlohmann::json LastJsonLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return nullptr;
    size_t start = text.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return nlohmann::json::parse(text.substr(start, end - start + 1), nullptr, false);
}

bool OnScreen(const nlohmann::json& replay, const std::string& text) {
    const nlohmann::json& texts = replay["texts"];
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string SessionFile(const std::string& name) {
    return std::string(GRIMBLE_FIXTURES_DIR) + "/sessions/" + name;
}

struct StoredSession {
    const char* file;
    std::function<void(const nlohmann::json& end)> check;  // what the player has and sees
    // Played again under the sanitizers too; the longer sessions play there as parts (the
    // second chance and the game over each have a shorter test of their own).
    bool sanitized = false;
};

class StoredSessions : public testing::TestWithParam<StoredSession> {};

// Floating point differs between compilers, so a session replays to its exact states only on
// the build that recorded it (the debug build, which records them). The sanitizer build plays
// each session again from its start with the built-in player, and replays that recording.
constexpr bool kOtherBuild = ::testing_support::kSanitized;

std::string SessionForThisBuild(const std::string& stored, const testing_support::TempFolder& at) {
    if (!kOtherBuild) return stored;
    auto text = engine::ReadWholeFile(stored, nullptr);
    nlohmann::json session = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    std::string fresh = (at.path() / "session.json").string();
    CommandResult made =
        Grimble(session.value("madeBy", "") + " --data-dir " + (at.path() / "data").string() +
                " --session-start " + stored + " --record " + fresh);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return fresh;
}

TEST_P(StoredSessions, ReplayToTheRecordedStatesAndEndWhereThePlayerSawThem) {
    if (kOtherBuild && !GetParam().sanitized) GTEST_SKIP() << "played in the debug build";
    testing_support::TempFolder scratch;
    std::string session = SessionForThisBuild(SessionFile(GetParam().file), scratch);
    CommandResult run = Grimble("--headless --replay " + session);
    nlohmann::json end = LastJsonLine(run.out);
    ASSERT_TRUE(end.is_object()) << run.out << run.err;
    ASSERT_TRUE(end["same"].get<bool>())
        << GetParam().file << " " << run.err
        << "(when the levels or screens changed on purpose, tools/record_sessions.sh records "
           "the sessions again)";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(end["frames"], end["recordedFrames"]);
    EXPECT_EQ(end["hash"], end["recordedHash"]);
    GetParam().check(end);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, StoredSessions,
    testing::Values(
        // A new player lets the first run end at the gaps, says "No thanks", files the run
        // under "Bot", runs again and completes levels 1 and 2.
        StoredSession{"game_over_and_retry.json",
                      [](const nlohmann::json& end) {
                          EXPECT_EQ(end["scenes"], nlohmann::json({"main", "level2"}));
                          EXPECT_TRUE(OnScreen(end, "Level complete!")) << end["texts"];
                          const nlohmann::json& player = end["player"];
                          ASSERT_EQ(player["highscores"].size(), 1u);
                          EXPECT_EQ(player["highscores"][0]["name"], "Bot");
                          EXPECT_EQ(player["gamesPlayed"], 3);
                          EXPECT_EQ(player["levelId"], 3);
                          int total = player["Score"].get<int>();
                          EXPECT_TRUE(OnScreen(end, "Total score: " + std::to_string(total)))
                              << end["texts"];
                      }},
        // With 10 premium the player lets the first run end at level 1's gaps, buys the
        // second chance, goes on from before the gap and completes levels 1 to 3.
        StoredSession{"second_chance.json",
                      [](const nlohmann::json& end) {
                          EXPECT_EQ(end["scenes"], nlohmann::json({"main", "level3"}));
                          const nlohmann::json& player = end["player"];
                          EXPECT_EQ(player["levelId"], 4);
                          EXPECT_EQ(player["premium"], 10 - 3 + 3);
                          EXPECT_TRUE(player["highscores"].empty());
                          EXPECT_TRUE(OnScreen(end, "Level complete!")) << end["texts"];
                      }},
        // With 500 coins the player opens the shop from the loadout, buys, closes it, and
        // completes level 1.
        StoredSession{"shop.json",
                      [](const nlohmann::json& end) {
                          EXPECT_EQ(end["scenes"], nlohmann::json({"main", "level1"}));
                          EXPECT_LT(end["player"]["coins"].get<int>(), 500);
                          EXPECT_EQ(end["player"]["levelId"], 2);
                      },
                      true}),
    [](const testing::TestParamInfo<StoredSession>& p) {
        std::string name = p.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '_');
        return name;
    });

class SessionCli : public testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
    testing_support::TempFolder folder_;
};

TEST_F(SessionCli, ASessionRecordedInTheWindowReplaysHeadlessToTheSameHash) {
    if (!testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::XvfbRun window = testing_support::RunUnderXvfb(
        std::string(GRIMBLE_BINARY) + " --bot --frames 240 --data-dir " + Path("window") +
        " --record " + Path("window.json"));
    ASSERT_EQ(window.exitCode, 0) << window.output;
    nlohmann::json recorded = LastJsonLine(window.output);
    ASSERT_TRUE(recorded.is_object()) << window.output;
    ASSERT_TRUE(recorded.contains("hash")) << recorded;

    CommandResult replay = Grimble("--headless --replay " + Path("window.json"));
    nlohmann::json end = LastJsonLine(replay.out);
    ASSERT_TRUE(end.is_object()) << replay.out << replay.err;
    EXPECT_TRUE(end["same"].get<bool>()) << replay.err;
    EXPECT_EQ(end["frames"], 240);
    EXPECT_EQ(end["hash"], recorded["hash"]);
}

// The run's random numbers are seeded from the local clock; a headless run reads a clock that
// starts where its seed says, so the same seed plays the same run, frame for frame.
TEST_F(SessionCli, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
    // Whole levels cost several times as much under the sanitizers; the sameness is the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    std::vector<nlohmann::json> sessions;
    for (const char* seed : {"2", "2", "3"}) {
        std::string name = Path(std::string("seed") + seed + "-" + std::to_string(sessions.size()));
        CommandResult run =
            Grimble("--headless --bot --level 12 --frames 1000 --seed " + std::string(seed) +
                    " --data-dir " + name + " --record " + name + ".json");
        ASSERT_TRUE(LastJsonLine(run.out).is_object()) << run.out << run.err;  // cut in the fight
        auto text = engine::ReadWholeFile(name + ".json", nullptr);
        sessions.push_back(nlohmann::json::parse(text.value_or("{}"), nullptr, false));
        ASSERT_TRUE(sessions.back().is_object());
    }
    EXPECT_EQ(sessions[0]["hashes"], sessions[1]["hashes"]) << "seed 2 played two runs";
    EXPECT_EQ(sessions[0]["events"], sessions[1]["events"]);
    EXPECT_NE(sessions[0]["hash"], sessions[2]["hash"]) << "seeds 2 and 3 played one run";
}

// The bot throws its grenades with a second finger's tap on the button, as a person does, so a
// recording holds the throw: on level 14, after the switch from 13, three enemies come close,
// and the replay follows the recording to its end.
TEST_F(SessionCli, ARoundOfTwoShootingLevelsWithAGrenadeReplaysToItsEnd) {
    // Whole levels cost several times as much under the sanitizers; the sameness is the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    CommandResult made = Grimble("--headless --bot --levels 13-14 --seed 2 --data-dir " +
                                 Path("data") + " --record " + Path("round.json"));
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    nlohmann::json played = LastJsonLine(made.out);
    ASSERT_TRUE(played.is_object()) << made.out;
    ASSERT_EQ(played["level"], 14);
    ASSERT_GE(played["grenades"].get<int>(), 1) << "no grenade was thrown: choose another seed";
    auto text = engine::ReadWholeFile(Path("round.json"), nullptr);
    nlohmann::json session = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    ASSERT_TRUE(session.is_object());

    CommandResult replay = Grimble("--headless --replay " + Path("round.json"));
    nlohmann::json end = LastJsonLine(replay.out);
    ASSERT_TRUE(end.is_object()) << replay.out << replay.err;
    EXPECT_TRUE(end["same"].get<bool>()) << end["divergedAt"];
    EXPECT_EQ(end["frames"], session["hashes"].get<std::string>().size() / 8);
}

// A tap moved off its control in a recording makes the replay leave it: it stops there, says
// at which frame on stderr and in its line, and fails.
TEST_F(SessionCli, AReplayThatLeavesItsRecordingSaysAtWhichFrame) {
    CommandResult made = Grimble("--headless --bot --level 1 --data-dir " + Path("data") +
                                 " --record " + Path("level1.json"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string text = engine::ReadWholeFile(Path("level1.json"), nullptr).value_or("");
    size_t row = text.find("\n  [");  // the first event: the finger comes down on "Drive!"
    ASSERT_NE(row, std::string::npos) << "no events recorded";
    size_t close = text.find(']', row);
    nlohmann::json event = nlohmann::json::parse(text.substr(row + 3, close - row - 2));
    ASSERT_EQ(event[1], "touch") << event;
    long tapped = event[0].get<long>();
    event[4] = 1.0;  // the screen's corner, away from every control
    event[5] = 1.0;
    text.replace(row + 3, close - row - 2, event.dump());
    ASSERT_TRUE(engine::WriteFileDurably(Path("late.json"), text, nullptr));

    CommandResult replay = Grimble("--headless --replay " + Path("late.json"));
    EXPECT_EQ(replay.exitCode, 1);
    nlohmann::json end = LastJsonLine(replay.out);
    ASSERT_TRUE(end.is_object()) << replay.out;
    EXPECT_FALSE(end["same"].get<bool>());
    ASSERT_TRUE(end["divergedAt"].is_number()) << end;
    long frame = end["divergedAt"].get<long>();
    EXPECT_GE(frame, tapped);
    EXPECT_LE(frame, tapped + 10) << "the tap's release came a few frames later";
    EXPECT_EQ(end["frames"].get<long>(), frame + 1) << "the replay stops where it diverged";
    EXPECT_NE(replay.err.find("diverged at frame " + std::to_string(frame)), std::string::npos)
        << replay.err;
}

TEST_F(SessionCli, WhatIsNotASessionIsRefusedInOneLine) {
    const std::pair<const char*, const char*> files[] = {
        {"empty.json", ""},
        {"text.json", "not json"},
        {"other.json", R"({"format": 1, "seed": 1})"},
        {"cut.json",
         R"({"format": 1, "madeBy": "", "seed": 1, "scene": "start", "screen": [540, 960],
           "testingLevel": null, "clock": 0, "prefs": {"ints": {}, "floats": {}}, "save": null,
           "events": [], "hashes": "0123", "hash": ""})"},
    };
    for (const auto& [name, content] : files) {
        std::ofstream(Path(name)) << content;
        CommandResult run = Grimble("--headless --replay " + Path(name));
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << name << ": " << run.err;
        EXPECT_NE(run.err.find("grimble: "), std::string::npos) << name << ": " << run.err;
        EXPECT_EQ(run.out, "") << name;
    }
    CommandResult withBot = Grimble("--headless --bot --replay " + Path("empty.json"));
    EXPECT_EQ(withBot.exitCode, 2) << "a replay has no bot of its own";
}

}  // namespace
