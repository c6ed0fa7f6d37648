// `grimble save dump|check|new` as a person looking after a player's file uses them: a new
// file and its dump, a damaged file's one-line report, and files left as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "support/command.h"
#include "support/temp_folder.h"

namespace {

using ::testing_support::CommandResult;
using ::testing_support::Grimble;

// Runs the grimble program on save files in a temporary folder and judges it by exit code, stdout,
// stderr and the bytes left on disk. GoogleTest builds a fresh fixture for each test, so no files
// pass from one test to the next. Most tests get a file from `save new` or build its bytes by
// hand, sometimes alter them at fixed offsets, run a command, then read the file again. Those
// offsets depend on the save layout: little-endian numbers, a four-byte count before each list and
// a one-byte length before each name.
class SaveCli : public ::testing::Test {
  protected:
    std::string File(const char* name) const { return (folder_.path() / name).string(); }
    // A file that can't be read comes back as "<missing>", so a comparison fails with a readable
    // text instead of the helper having to report an error.
    std::string Bytes(const std::string& file) const {
        return engine::ReadWholeFile(file, nullptr).value_or("<missing>");
    }
    // Returns void because ASSERT_TRUE can only be used in a function that returns nothing.
    void Write(const std::string& file, const std::string& bytes) const {
        ASSERT_TRUE(engine::WriteFileDurably(file, bytes, nullptr));
    }

    ::testing_support::TempFolder folder_;
};

TEST_F(SaveCli, NewThenDumpShowsANewPlayer) {
    const std::string file = File("save.bin");
    CommandResult made = Grimble("save new " + file);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Ten four-byte pieces run from version to usedTheme, with "Boy" and "Day" taking four each
    // counting their length byte: 40. Premium, the highscore count and previousName add 12, the
    // licence flag 1, three volumes 12, ftueLevel and rank 8, tutorialDone 1: 74.
    EXPECT_EQ(Bytes(file).size(), 74u);
    CommandResult dump = Grimble("save dump " + file);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    nlohmann::json expected = nlohmann::json::parse(R"({
        "version": 12, "coins": 0, "premium": 0, "consumables": {}, "characters": ["Boy"],
        "usedCharacter": 0, "characterAccessories": [], "themes": ["Day"], "usedTheme": 0,
        "highscores": [], "previousName": "Boy", "licenceAccepted": false,
        "masterVolume": -3.4028235e+38, "musicVolume": -3.4028235e+38,
        "masterSFXVolume": -3.4028235e+38, "ftueLevel": 0, "rank": 0, "tutorialDone": false})");
    // With exceptions off, output that isn't JSON parses to a discarded value, which equals
    // nothing, so the check fails and prints the text.
    EXPECT_EQ(nlohmann::json::parse(dump.out, nullptr, false), expected) << dump.out;
    // The parsed comparison would accept any spelling of the same number; this pins the short one,
    // the lowest finite float written with just the digits a float needs.
    EXPECT_NE(dump.out.find("-3.4028235e+38"), std::string::npos) << dump.out;
    EXPECT_EQ(Grimble("save check " + file).exitCode, 0);
}

TEST_F(SaveCli, NewRefusesToReplaceAFile) {
    const std::string file = File("save.bin");
    Write(file, "keep me");
    CommandResult r = Grimble("save new " + file);
    EXPECT_EQ(r.exitCode, 1);
    // One newline means one line of report.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Bytes(file), "keep me");
}

TEST_F(SaveCli, DumpListsPowerUpsAndScoresByTheirNames) {
    const std::string file = File("save.bin");
    // Each piece gives its length because a plain C string would stop at the first zero byte.
    // Names stand in literals of their own: in "\x03Ann" the A would be read as a third hex digit.
    // After the coins come one consumable (3, count 2), the character, empty accessories and
    // themes, premium 7, one score of 42, previousName, the licence flag, three volumes, ftueLevel
    // 2 and rank 3.
    std::string bytes = std::string(
                            "\x0B\x00\x00\x00"
                            "\x05\x00\x00\x00",
                            8) +  // v11, coins
                        std::string("\x01\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00", 12) +
                        std::string(
                            "\x01\x00\x00\x00\x06"
                            "Racoon"
                            "\x00\x00\x00\x00",
                            15) +
                        std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12) +
                        std::string(
                            "\x07\x00\x00\x00"
                            "\x01\x00\x00\x00\x03"
                            "Ann",
                            12) +
                        std::string(
                            "\x2A\x00\x00\x00\x03"
                            "Ann\x01",
                            9) +
                        std::string("\x00\x00\x80\xBF\x00\x00\x80\x7F\x00\x00\x00\x00", 12) +
                        std::string("\x02\x00\x00\x00\x03\x00\x00\x00", 8);
    Write(file, bytes);
    CommandResult dump = Grimble("save dump " + file);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    nlohmann::json j = nlohmann::json::parse(dump.out, nullptr, false);
    // Stops here on unparsable output, since the lookups by key below need an object.
    ASSERT_TRUE(j.is_object()) << dump.out;
    EXPECT_EQ(j["version"], 11);
    EXPECT_EQ(j["consumables"], nlohmann::json::parse(R"({"3": 2})"));
    EXPECT_EQ(j["characters"], nlohmann::json::array({"Racoon"}));
    EXPECT_EQ(j["premium"], 7);
    EXPECT_EQ(j["highscores"], nlohmann::json::parse(R"([{"name": "Ann", "score": 42}])"));
    EXPECT_EQ(j["licenceAccepted"], true);
    // The bytes 00 00 80 BF are 0xBF800000, the float -1.
    EXPECT_EQ(j["masterVolume"], -1.0);
    // 0x7F800000 is infinity, which JSON has no number for, so the dump gives its bits as a
    // string.
    EXPECT_EQ(j["musicVolume"], "0x7F800000");
    EXPECT_EQ(j["rank"], 3);
    EXPECT_EQ(j["tutorialDone"], false);  // version 11 has none
    EXPECT_EQ(Bytes(file), bytes);
}

TEST_F(SaveCli, UnsoundFilesGiveExitOneAndOneLineNamingTheByte) {
    const std::string sound = File("sound.bin");
    ASSERT_EQ(Grimble("save new " + sound).exitCode, 0);
    const std::string whole = Bytes(sound);
    // The offsets come from the 74-byte new file. usedTheme fills bytes 36 to 39, so a cut to 38
    // bytes leaves half of it, and the report names the field's first byte, not the place where
    // the data ends.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"cut.bin", whole.substr(0, 38), "damaged at byte 36: usedTheme needs 4 bytes"},
        {"empty.bin", "", "damaged at byte 0: version needs 4 bytes"},
        {"old.bin", std::string("\x05\x00\x00\x00", 4) + whole.substr(4, 44),
         "version 5 at byte 0"},
        {"flipped.bin", std::string("\x08\x00\x00\x00", 4) + whole.substr(4),
         "damaged at byte 0: the version reads 8 but the file holds the fields of version 12"},
    };
    for (const Case& c : cases) {
        const std::string file = File(c.name);
        Write(file, c.bytes);
        // Both commands must give the same report, and the bytes are compared after both have run.
        for (const char* command : {"check", "dump"}) {
            CommandResult r = Grimble(std::string("save ") + command + " " + file);
            EXPECT_EQ(r.exitCode, 1) << c.name << " " << command;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        }
        EXPECT_EQ(Bytes(file), c.bytes) << c.name;
    }
    // Neither command may leave a "damaged" copy beside the file; only the game's own start does
    // that, as the last test shows.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    }
    CommandResult missing = Grimble("save check " + File("missing.bin"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
}

// A sound file whose selection the game cannot show passes dump but not check.
TEST_F(SaveCli, CheckReportsValuesTheGameCannotUse) {
    const std::string file = File("minus.bin");
    ASSERT_EQ(Grimble("save new " + file).exitCode, 0);
    std::string bytes = Bytes(file);
    // usedCharacter follows version, coins, two counts and the four bytes of "Boy", so it starts
    // at 20. Four FF bytes are -1 as a signed number.
    bytes.replace(20, 4, "\xFF\xFF\xFF\xFF");  // usedCharacter -1
    Write(file, bytes);
    CommandResult check = Grimble("save check " + file);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("usedCharacter -1 is not an index into the 1 characters"),
              std::string::npos)
        << check.err;
    // Dump still succeeds because the file's structure is whole; only the value is out of range.
    CommandResult dump = Grimble("save dump " + file);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.out.find("\"usedCharacter\": -1"), std::string::npos) << dump.out;
}

// A player's file cut short (a full disk, a copy broken off) meets the game as it starts:
// the damaged bytes are kept beside it and what could be read is saved whole.
TEST_F(SaveCli, TheGameStartingOnACutFileKeepsACopyAndSavesWhatItCouldRead) {
    const std::filesystem::path data = folder_.path() / "data";
    std::filesystem::create_directories(data);
    const std::string file = (data / "save.bin").string();
    ASSERT_EQ(Grimble("save new " + file).exitCode, 0);
    std::string bytes = Bytes(file);
    // 0x01F4 is 500, low byte first. Two bytes are enough, as the upper two of a new file's coins
    // are already zero.
    bytes.replace(4, 2, "\xF4\x01");              // 500 coins
    // Rank fills bytes 69 to 72, so 70 bytes keep just its first one, and the game's report below
    // names byte 69.
    const std::string cut = bytes.substr(0, 70);  // ends inside rank
    Write(file, cut);
    // Confirms that the file counts as damaged before the game meets it.
    EXPECT_EQ(Grimble("save check " + file).exitCode, 1);

    CommandResult run = Grimble("--headless --frames 30 --data-dir " + data.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("damaged at byte 69"), std::string::npos) << run.err;
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // Matches by prefix because the rest of the copy's name isn't fixed here.
        if (entry.path().filename().string().starts_with("save.bin.damaged-"))
            copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Bytes(copies[0].string()), cut);

    // The file under the original name must be sound again: coins from before the cut survive,
    // rank is 0, and the size is back to the full 74 bytes of version 12.
    EXPECT_EQ(Grimble("save check " + file).exitCode, 0);
    CommandResult dump = Grimble("save dump " + file);
    nlohmann::json j = nlohmann::json::parse(dump.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << dump.out;
    EXPECT_EQ(j["version"], 12);
    EXPECT_EQ(j["coins"], 500);
    EXPECT_EQ(j["rank"], 0);
    EXPECT_EQ(Bytes(file).size(), 74u);
}

}  // namespace
