// The grimble binary as a person or a script uses it: the headless run and its summary,
// the preference tools, and bad arguments.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "support/command.h"
#include "support/temp_folder.h"

namespace {

using ::testing_support::CommandResult;
using ::testing_support::Grimble;

// Skips trailing newlines first, then cuts from the newline before the last character that is
// left. For "a\nb\n" end is 2 and the newline before it is at 1, so one character from 2 on, "b",
// is returned. Empty text, or text of newlines alone, gives an empty string.
std::string LastLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// EXPECT is used because a gtest ASSERT can only return from a void function. With exceptions
// turned off, output that is not JSON comes back as a discarded value instead of throwing here.
nlohmann::json Dump(const std::string& dataDir) {
    CommandResult dump = Grimble("prefs dump --data-dir " + dataDir);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    return nlohmann::json::parse(dump.out, nullptr, false);
}

// A headless run opens neither a window nor a sound device, so it never maps SDL2 and OpenAL
// and the libraries under them (about 10 ms of every start).
TEST(Cli, AHeadlessRunNeverLoadsTheWindowAndSoundLibraries) {
    ::testing_support::TempFolder data;
    // LD_DEBUG=files makes the dynamic loader report on stderr the libraries it opens, so run.err
    // becomes the list that is searched below.
    CommandResult run =
        Grimble("--headless --frames 2 --data-dir " + data.path().string(), "LD_DEBUG=files");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Proves that the loader's report arrived. Without it, the two searches for missing names
    // would also pass on an empty stderr.
    ASSERT_NE(run.err.find("libBulletDynamics"), std::string::npos) << "the loader told nothing";
    EXPECT_EQ(run.err.find("libSDL2"), std::string::npos);
    EXPECT_EQ(run.err.find("libopenal"), std::string::npos);
}

// The first run fills an empty folder, the tool then changes the stored values, and the second run
// shows which of them a new start keeps and which it puts back.
TEST(Cli, HeadlessRunWritesFirstRunValuesAndASecondRunKeepsProgress) {
    ::testing_support::TempFolder data;
    const std::string dir = data.path().string();
    CommandResult first = Grimble("--headless --frames 300 --scene main --data-dir " + dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    nlohmann::json summary = nlohmann::json::parse(LastLine(first.out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << first.out;
    EXPECT_EQ(summary["frames"], 300);
    EXPECT_EQ(summary["scenes"], nlohmann::json({"main", "level1"}));

    nlohmann::json prefs = Dump(dir);
    EXPECT_EQ(prefs["levelId"], 1);
    EXPECT_EQ(prefs["PlayerZ"], -2.0);
    // JSON numbers compare by value, so -2 would equal -2.0 above. The stored type has to be
    // checked separately.
    EXPECT_TRUE(prefs["PlayerZ"].is_number_float());
    EXPECT_TRUE(prefs["levelId"].is_number_integer());
    EXPECT_EQ(prefs["Music"], 1);
    EXPECT_EQ(prefs["Vibration"], 1);
    EXPECT_EQ(prefs["DataSetted"], 1);

    // These values differ from the ones expected after the second run wherever a reset is tested,
    // such as PlayerZ 40.5 against -2.0. Music and Vibration go to 0 because the first run wrote
    // 1, so a start that wrote its first values again would be noticed.
    for (const char* set : {"levelId 3", "Score 150", "gamesPlayed 4", "Music 0", "Vibration 0",
                            "Deads 2", "xScore 5", "PlayerZ 40.5", "Direction 1"}) {
        CommandResult r = Grimble(std::string("prefs set ") + set + " --data-dir " + dir);
        ASSERT_EQ(r.exitCode, 0) << set << ": " << r.err;
    }
    CommandResult second = Grimble("--headless --frames 30 --scene main --data-dir " + dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    prefs = Dump(dir);
    // Progress and settings stay as the tool left them.
    EXPECT_EQ(prefs["levelId"], 3);
    EXPECT_EQ(prefs["Score"], 150);
    EXPECT_EQ(prefs["gamesPlayed"], 4);
    EXPECT_EQ(prefs["Music"], 0);
    EXPECT_EQ(prefs["Vibration"], 0);
    // These four describe a run under way, and the start resets them: Deads from 2, xScore from 5,
    // PlayerZ from 40.5 and Direction from 1.
    EXPECT_EQ(prefs["Deads"], 0);
    EXPECT_EQ(prefs["xScore"], 0);
    EXPECT_EQ(prefs["PlayerZ"], -2.0);
    EXPECT_EQ(prefs["Direction"], 0);
}

TEST(Cli, PrefsSetRefusesWhatDoesNotFit) {
    ::testing_support::TempFolder data;
    const std::string dir = " --data-dir " + data.path().string();
    // Stores one integer and one float first, so the cases below have a type to clash with and a
    // value that must survive.
    ASSERT_EQ(Grimble("prefs set levelId 2" + dir).exitCode, 0);
    ASSERT_EQ(Grimble("prefs set PlayerZ 1.5" + dir).exitCode, 0);
    // In order: a fraction for an integer, a whole number for a float, a word, a number far above
    // 2147483647, a malformed number under a new name, and a name without a value.
    struct Case {
        const char* args;
    } cases[] = {{"levelId 2.5"},         {"PlayerZ 3"},   {"levelId abc"},
                 {"levelId 99999999999"}, {"Speed 1.2.3"}, {"levelId"}};
    for (const Case& c : cases) {
        CommandResult r = Grimble(std::string("prefs set ") + c.args + dir);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
    nlohmann::json prefs = Dump(data.path().string());
    // Comparing the whole object catches a changed value and also a Speed entry left behind by its
    // refused set.
    EXPECT_EQ(prefs, nlohmann::json::parse(R"({"PlayerZ": 1.5, "levelId": 2})"));
}

TEST(Cli, TheInterfaceDemoRunsHeadlessAndDrawsItsOverlay) {
    ::testing_support::TempFolder data;
    std::string dir = data.path().string();
    CommandResult run = Grimble("--headless --frames 3 --scene ui-demo --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json summary = nlohmann::json::parse(LastLine(run.out), nullptr, false);
    // array() keeps the single name a list of one; a lone value in braces can collapse into the
    // value itself.
    EXPECT_EQ(summary["scenes"], nlohmann::json::array({"ui-demo"}));
    EXPECT_GT(summary["overlayQuads"].get<int>(), 100) << run.out;
}

TEST(Cli, BadArgumentsAndNoDisplayGiveOneLineAndNonZeroExit) {
    ::testing_support::TempFolder data;
    const std::string dir = " --data-dir " + data.path().string();
    for (const std::string args :
         {"--frames -3 --headless", "--no-such-flag", "--window 12 --headless",
          "--headless --frames 5 --scene nowhere",
          "--headless --frames 5 --font no/such/font.ttf"}) {
        CommandResult r = Grimble(args + dir);
        EXPECT_NE(r.exitCode, 0) << args;
        EXPECT_GE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args;
        // The C++ runtime prints "terminate called" when an exception escapes, so this tells a
        // handled error from a crash that also exits non-zero.
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << args << ": " << r.err;
    }
    // Removing the display variables gives the same result on a desktop as on a build machine. The
    // run leaves out --headless, so it must ask for a window, fail, and name that flag in its
    // message.
    CommandResult windowless =
        Grimble("--frames 5" + dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_NE(windowless.exitCode, 0);
    EXPECT_NE(windowless.err.find("--headless"), std::string::npos) << windowless.err;
    EXPECT_EQ(std::count(windowless.err.begin(), windowless.err.end(), '\n'), 1) << windowless.err;
}

}  // namespace
