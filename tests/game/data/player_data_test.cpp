// The one player record on disk: a first launch, old and damaged files, unreadable ones, and
// the inventory and highscore operations.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"
#include "support/temp_folder.h"

namespace {

using game::ConsumableType;
using game::PlayerData;

// Each test gets an engine whose data folder is a fresh temporary one, so save.bin starts out
// missing. The player record itself is static and would carry over from test to test, which is why
// it is dropped both before and after each one.
class PlayerDataTest : public ::testing::Test {
  protected:
    PlayerDataTest() : engine_({data_.path(), GRIMBLE_CONTENT_DIR, true, 1}) {
        game::DropPlayerDataForTesting();
    }

  public:
    // The body runs before the members are destroyed, so the record goes while the engine and the
    // folder still exist.
    ~PlayerDataTest() override { game::DropPlayerDataForTesting(); }

  protected:
    std::filesystem::path SaveBin() const { return data_.path() / "save.bin"; }
    // A file that cannot be read gives "<missing>", so a comparison fails with a readable text and
    // needs no check of its own.
    std::string FileBytes(const std::filesystem::path& file) const {
        return engine::ReadWholeFile(file, nullptr).value_or("<missing>");
    }
    void Write(const std::string& bytes) const { Write(SaveBin(), bytes); }
    void Write(const std::filesystem::path& file, const std::string& bytes) const {
        // The assertion leaves just this helper: a failed write marks the test as failed, but the
        // test body goes on.
        ASSERT_TRUE(engine::WriteFileDurably(file, bytes, nullptr));
    }
    // The directory is listed in no fixed order, so callers take element 0 only after checking
    // that there is exactly one copy.
    std::vector<std::filesystem::path> DamagedCopies() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(data_.path())) {
            if (e.path().filename().string().starts_with("save.bin.damaged-"))
                out.push_back(e.path());
        }
        return out;
    }
    // Valid only once PlayerData::Create has run, because the instance is null until then.
    PlayerData& Data() { return *PlayerData::instance(); }

    ::testing_support::TempFolder data_;
    // Declared after data_, since the engine is built from the folder's path and has to be
    // destroyed before the folder is.
    engine::Engine engine_;
};

// A record with something in every field that a new save keeps or resets.
PlayerData Played() {
    // usedAccessory keeps the value of a new player, because the file has no place for it.
    PlayerData p = PlayerData::NewPlayer();
    p.coins = 500;
    p.premium = 9;
    p.consumables = {{ConsumableType::INVINCIBILITY, 2}};
    p.characters = {"Boy", "Raccoon"};
    p.usedCharacter = 1;
    p.themes = {"Day", "Night"};
    p.usedTheme = 1;
    p.characterAccessories = {"Boy:Cap"};
    p.highscores = {{"Zed", 300}};
    p.previousName = "Zed";
    p.licenceAccepted = true;
    p.tutorialDone = true;
    p.masterVolume = -4.0f;
    p.musicVolume = -5.0f;
    p.masterSFXVolume = -6.0f;
    p.ftueLevel = 2;
    p.rank = 3;
    return p;
}

TEST_F(PlayerDataTest, FirstLaunchWritesANewPlayer) {
    EXPECT_EQ(PlayerData::instance(), nullptr);
    PlayerData::Create();
    ASSERT_NE(PlayerData::instance(), nullptr);
    EXPECT_EQ(Data().saveFile, SaveBin().string());
    // The file is compared without a call to Save, so Create itself must have written the new
    // player.
    EXPECT_EQ(FileBytes(SaveBin()), game::SaveFile::Encode(PlayerData::NewPlayer()));
    EXPECT_EQ(FileBytes(SaveBin()).size(), 74u);
    EXPECT_EQ(Data().characters, std::vector<std::string>{"Boy"});
    EXPECT_EQ(Data().themes, std::vector<std::string>{"Day"});
    EXPECT_EQ(Data().usedAccessory, -1);
    EXPECT_EQ(Data().previousName, "Boy");
    EXPECT_TRUE(Data().consumables.empty());
}

TEST_F(PlayerDataTest, CreateAgainDropsUnsavedChangesButKeepsTheAccessory) {
    PlayerData::Create();
    Data().coins = 40;
    Data().Save();
    // This change is never saved, so reading the file again brings the coins back to 40. The
    // accessory is not part of the file, so there it is the value in memory that stays.
    Data().coins = 99;
    Data().usedAccessory = 2;
    PlayerData* first = PlayerData::instance();
    PlayerData::Create();
    // Create refills the existing record and does not replace it, so a pointer taken earlier still
    // points to the current one.
    EXPECT_EQ(PlayerData::instance(), first);
    EXPECT_EQ(Data().coins, 40);
    EXPECT_EQ(Data().usedAccessory, 2);
}

TEST_F(PlayerDataTest, NewSaveKeepsScoresNameAgreementTutorialAndVolumes) {
    PlayerData::Create();
    Data() = Played();
    // The assignment above replaced the whole record, its path included, so the path is put back
    // before NewSave writes.
    Data().saveFile = SaveBin().string();
    PlayerData::NewSave();
    // Starting from a new player also states what is lost: the coins, premium, power-ups,
    // characters, themes and accessories, as well as ftueLevel and rank, go back to their first
    // values.
    PlayerData expected = PlayerData::NewPlayer();
    expected.highscores = {{"Zed", 300}};
    expected.previousName = "Zed";
    expected.licenceAccepted = true;
    expected.tutorialDone = true;
    expected.masterVolume = -4.0f;
    expected.musicVolume = -5.0f;
    expected.masterSFXVolume = -6.0f;
    EXPECT_EQ(FileBytes(SaveBin()), game::SaveFile::Encode(expected));
    EXPECT_EQ(Data().usedAccessory, -1);
}

// A file too old to read, or one whose version field a flipped bit made read as too old, is
// kept aside with a warning before anything replaces it; the second is read for what it holds.
TEST_F(PlayerDataTest, AFileReadAsTooOldIsKeptBeforeItIsReplaced) {
    const std::string v12 = game::SaveFile::Encode(Played());
    std::string flipped = v12;
    flipped[0] = 4;                                       // 12 with bit 3 lost
    // The highscores come before previousName in the file, so the first "Zed" is the one in the
    // table. Its three letters and the four bytes of its score make the 7.
    std::string v5 = v12.substr(0, v12.find("Zed") + 7);  // up to the end of the highscores
    v5[0] = 5;
    const struct {
        const char* label;
        std::string bytes;
        std::string saved;
    } cases[] = {{"version 5", v5, game::SaveFile::Encode(PlayerData::NewPlayer())},
                 {"version 12 read as 4", flipped, v12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The copy kept for the previous case would otherwise be counted with this one.
        for (const auto& copy : DamagedCopies()) std::filesystem::remove(copy);
        Write(c.bytes);
        // Dropping the record makes Create read the file as at a launch, with no values in memory
        // from the previous case.
        game::DropPlayerDataForTesting();
        engine::LogCapture log;
        PlayerData::Create();
        // The version 5 file gives way to a new player. The flipped one is read as the version 12
        // it really is, so the saved bytes are those from before the flip.
        EXPECT_EQ(FileBytes(SaveBin()), c.saved);
        ASSERT_EQ(DamagedCopies().size(), 1u);
        EXPECT_EQ(FileBytes(DamagedCopies()[0]), c.bytes);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

// Before the first save over a file of an older version, the file is kept as it was under
// "save.bin.v<version>-<time>"; a reset the player asks for keeps nothing.
TEST_F(PlayerDataTest, AnOlderFileIsCopiedOnceBeforeItIsFirstSavedOver) {
    std::string v8 = game::SaveFile::Encode(Played());
    // "Zed" followed by a 1 is previousName with the accepted licence after it. The "Zed" in the
    // highscores is followed by 300, whose first byte is 0x2C, so it does not match.
    v8 = v8.substr(0, v8.find("Zed\x01") + 4);  // through licenceAccepted
    v8[0] = 8;
    auto copies = [this] {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(data_.path())) {
            if (e.path().filename().string().starts_with("save.bin.v8-")) out.push_back(e.path());
        }
        return out;
    };
    Write(v8);
    PlayerData::Create();
    EXPECT_TRUE(copies().empty());  // reading changes nothing
    ASSERT_TRUE(Data().Save());
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(FileBytes(copies()[0]), v8);
    // By now the file on disk is of version 12, so a second save has nothing old to keep.
    ASSERT_TRUE(Data().Save());
    EXPECT_EQ(copies().size(), 1u);

    std::filesystem::remove(copies()[0]);
    Write(v8);
    // Reading the older file again puts the record back into the state before a first save.
    // NewSave then writes over it without keeping a copy.
    PlayerData::Create();
    PlayerData::NewSave();
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(PlayerDataTest, AnOlderFileIsSavedAsVersionTwelveWithTheValuesInMemory) {
    PlayerData::Create();
    // These two values are in memory before the older file is read. Version 6 has no place for
    // either, so both must survive the read.
    Data().rank = 6;
    Data().tutorialDone = true;
    std::string v6 = game::SaveFile::Encode(Played());
    v6[0] = 6;
    Write(v6.substr(0, v6.find("Zed") + 7));  // up to the end of the highscore table
    PlayerData::Create();
    EXPECT_EQ(Data().coins, 500);
    EXPECT_EQ(Data().rank, 6);
    EXPECT_TRUE(DamagedCopies().empty());
    Data().Save();
    // Fields up to the highscores come from the file. Those after them come from memory, which
    // held a new player apart from rank and tutorialDone; tutorialDone is true in Played() too, so
    // it needs no line here.
    PlayerData expected = Played();
    expected.previousName = "Boy";
    expected.licenceAccepted = false;
    expected.masterVolume = expected.musicVolume = expected.masterSFXVolume =
        std::numeric_limits<float>::lowest();
    expected.ftueLevel = 0;
    expected.rank = 6;
    EXPECT_EQ(FileBytes(SaveBin()), game::SaveFile::Encode(expected));
}

TEST_F(PlayerDataTest, ADamagedFileIsKeptAndTheTrustedFieldsAreSaved) {
    std::string whole = game::SaveFile::Encode(Played());
    // The file ends with four bytes of rank and one of tutorialDone. Taking three away leaves two
    // bytes of rank, and the reported offset is where rank starts, five bytes before the whole
    // file's end.
    std::string damaged = whole.substr(0, whole.size() - 3);  // ends inside rank
    Write(damaged);
    engine::LogCapture log;
    PlayerData::Create();
    std::vector<std::filesystem::path> copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(FileBytes(copies[0]), damaged);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, copies[0].string()));
    const size_t rankAt = whole.size() - 5;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "damaged at byte " + std::to_string(rankAt) + " (rank needs"));
    // Fields before the damage are kept. The field that was cut and the one behind it start anew
    // as for a new player, and Create saves the result at once.
    PlayerData expected = Played();
    expected.rank = 0;
    expected.tutorialDone = false;
    EXPECT_EQ(FileBytes(SaveBin()), game::SaveFile::Encode(expected));
    EXPECT_EQ(Data().coins, 500);
}

// The copies a read in the next few seconds would name first, already taken.
std::vector<std::filesystem::path> EarlierCopies(const std::filesystem::path& saveBin) {
    std::vector<std::filesystem::path> out;
    std::time_t now = std::time(nullptr);
    // Taking the names for this second and the four after it means that a read within that time
    // finds its first choice of name in use, even if the clock ticks in between.
    for (std::time_t t = now; t < now + 5; ++t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        out.push_back(saveBin.string() + ".damaged-" + stamp);
    }
    return out;
}

TEST_F(PlayerDataTest, ADamagedFileNeverReplacesAnEarlierCopy) {
    std::vector<std::filesystem::path> earlier = EarlierCopies(SaveBin());
    for (const auto& copy : earlier) Write(copy, "earlier");
    // A single byte is too short for the four-byte version, so the file counts as damaged and a
    // copy has to be made.
    Write("\x0C");
    PlayerData::Create();
    for (const auto& copy : earlier) EXPECT_EQ(FileBytes(copy), "earlier") << copy;
    // The five earlier copies are still there and the new one went under a sixth name.
    ASSERT_EQ(DamagedCopies().size(), earlier.size() + 1);
    EXPECT_EQ(FileBytes(SaveBin()), game::SaveFile::Encode(PlayerData::NewPlayer()));
}

// A save that fails leaves the last one on disk and the record in memory; a later read of the
// file (the shop opening) keeps memory and tries the save again instead of losing it.
TEST_F(PlayerDataTest, AFailedSaveKeepsTheRecordAndIsTriedAgain) {
    PlayerData::Create();
    Data().coins = 5;
    ASSERT_TRUE(Data().Save());
    Data().coins = 9;
    // The next write breaks off after ten bytes, which stands for a crash or a full disk in the
    // middle of a save.
    engine::durable_file_testing::InterruptNextWriteAfter(10);
    EXPECT_FALSE(Data().Save());
    EXPECT_NE(PlayerData::saveProblem().find("interrupted"), std::string::npos);
    // Decoding into a separate record shows what is on disk without touching the live one: still
    // the 5 of the last good save.
    PlayerData fromFile;
    game::SaveFile::Decode(FileBytes(SaveBin()), fromFile);
    EXPECT_EQ(fromFile.coins, 5);
    // Create normally takes the values of the file, which would bring back the 5. After a failed
    // save the memory is newer, so the 9 stays and is written now, which also clears the problem
    // text.
    PlayerData::Create();
    EXPECT_EQ(Data().coins, 9);
    EXPECT_EQ(FileBytes(SaveBin()), game::SaveFile::Encode(Data()));
    EXPECT_TRUE(PlayerData::saveProblem().empty());
    EXPECT_TRUE(DamagedCopies().empty());
}

// A sound file can hold selections the game cannot show ("No owned character at -1"); a
// damaged one too. Both load in range, with a warning.
TEST_F(PlayerDataTest, SelectionsAreBroughtIntoRangeOnLoad) {
    // Played() owns two characters and two themes, so 0 and 1 are the valid selections; 5 is past
    // the end and -1 before the start.
    PlayerData played = Played();
    played.usedCharacter = 5;
    played.usedTheme = -1;
    std::string whole = game::SaveFile::Encode(played);
    // The second text lacks the last byte, tutorialDone, so the same selections are also tried in
    // a damaged file.
    for (const std::string& bytes : {whole, whole.substr(0, whole.size() - 1)}) {
        Write(bytes);
        engine::LogCapture log;
        PlayerData::Create();
        EXPECT_EQ(Data().usedCharacter, 0);
        EXPECT_EQ(Data().usedTheme, 0);
        EXPECT_EQ(Data().characters, played.characters);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "usedCharacter 5 is not an index"));
    }
}

TEST_F(PlayerDataTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder in the place of save.bin exists but cannot be read as a file. The entry inside it
    // would be lost if anything replaced the folder.
    std::filesystem::create_directory(SaveBin());
    std::filesystem::path inside = SaveBin() / "keep";
    std::ofstream(inside) << "x";
    engine::LogCapture log;
    PlayerData::Create();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot read the save file"));
    ASSERT_NE(PlayerData::instance(), nullptr);
    // The game still gets a record to play with, but saving is refused, since what lies at that
    // path was never read.
    EXPECT_FALSE(Data().Save());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not saving over"));
    EXPECT_TRUE(std::filesystem::exists(inside));
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(PlayerDataTest, ConsumeOfAKindNotInStockWritesNothing) {
    PlayerData::Create();
    // With the file removed, any save would show by creating it again.
    std::filesystem::remove(SaveBin());
    Data().Consume(ConsumableType::COIN_MAG);
    EXPECT_FALSE(std::filesystem::exists(SaveBin()));
    EXPECT_TRUE(Data().consumables.empty());
}

TEST_F(PlayerDataTest, AddAndConsumeKeepOnlyKindsInStockAndSave) {
    PlayerData::Create();
    Data().Add(ConsumableType::EXTRALIFE);
    Data().Add(ConsumableType::EXTRALIFE);
    Data().Add(ConsumableType::COIN_MAG);
    EXPECT_EQ(Data().consumables.at(ConsumableType::EXTRALIFE), 2);
    EXPECT_EQ(Data().consumables.at(ConsumableType::COIN_MAG), 1);
    // The last magnet takes its entry out of the map, so no kind stays there with a count of 0;
    // the extra lives go from 2 to 1.
    Data().Consume(ConsumableType::COIN_MAG);
    Data().Consume(ConsumableType::EXTRALIFE);
    const std::map<ConsumableType, int32_t> left = {{ConsumableType::EXTRALIFE, 1}};
    EXPECT_EQ(Data().consumables, left);
    // Save was not called in this test, so finding the same stock on disk shows that Add and
    // Consume save by themselves.
    PlayerData read;
    game::SaveFile::Decode(FileBytes(SaveBin()), read);
    EXPECT_EQ(read.consumables, left);
}

TEST_F(PlayerDataTest, AddingOwnedNamesAppendsWithoutTouchingSelectionsOrTheFile) {
    PlayerData::Create();
    const std::string before = FileBytes(SaveBin());
    // "Boy" is owned already and is still appended: AddCharacter does not look for duplicates.
    // Unlike Add for power-ups, these three calls do not save, so that is left to the caller.
    Data().AddCharacter("Boy");
    Data().AddTheme("Night");
    Data().AddAccessory("Boy:Cap");
    EXPECT_EQ(Data().characters, (std::vector<std::string>{"Boy", "Boy"}));
    EXPECT_EQ(Data().themes, (std::vector<std::string>{"Day", "Night"}));
    EXPECT_EQ(Data().characterAccessories, std::vector<std::string>{"Boy:Cap"});
    EXPECT_EQ(Data().usedCharacter, 0);
    EXPECT_EQ(Data().usedTheme, 0);
    EXPECT_EQ(Data().usedAccessory, -1);
    EXPECT_EQ(FileBytes(SaveBin()), before);
}

std::vector<int32_t> Scores(const PlayerData& p) {
    std::vector<int32_t> out;
    for (const auto& e : p.highscores) out.push_back(e.score);
    return out;
}

PlayerData WithScores(const std::vector<int32_t>& scores) {
    PlayerData p;
    // The name "old" marks the entries that were there before, which lets a test find the inserted
    // one among equal scores.
    for (int32_t s : scores) p.highscores.push_back({"old", s});
    return p;
}

TEST(Highscores, PlaceAndInsert) {
    // Among equal scores the place depends on the length of the table: 80 goes to place 1 in a
    // table of four and to place 2 in one of five, each time the middle index. A full table keeps
    // its ten entries: 95 enters at place 1 and pushes the 40 out, while 39 gets place 10, outside
    // the table, and changes nothing.
    struct Case {
        std::vector<int32_t> table;
        int32_t score;
        int32_t place;
        std::vector<int32_t> after;
    } cases[] = {
        {{}, 70, 0, {70}},
        {{100, 80, 80, 50}, 80, 1, {100, 80, 80, 80, 50}},
        {{100, 80, 80, 80, 50}, 80, 2, {100, 80, 80, 80, 80, 50}},
        {{100, 80}, 200, 0, {200, 100, 80}},
        {{100, 80}, 10, 2, {100, 80, 10}},
        {{100, 90, 80, 70, 60, 55, 50, 45, 42, 40},
         40,
         9,
         {100, 90, 80, 70, 60, 55, 50, 45, 42, 40}},
        {{100, 90, 80, 70, 60, 55, 50, 45, 42, 40},
         39,
         10,
         {100, 90, 80, 70, 60, 55, 50, 45, 42, 40}},
        {{100, 90, 80, 70, 60, 55, 50, 45, 42, 40},
         95,
         1,
         {100, 95, 90, 80, 70, 60, 55, 50, 45, 42}},
    };
    for (const Case& c : cases) {
        PlayerData p = WithScores(c.table);
        EXPECT_EQ(p.GetScorePlace(c.score), c.place) << c.score;
        p.InsertScore(c.score, "new");
        EXPECT_EQ(Scores(p), c.after) << c.score;
        // When a 40 enters at place 9 and pushes the old 40 out, the scores look the same as
        // before, so the name has to show that the entry is new.
        if (static_cast<size_t>(c.place) < PlayerData::s_MaxHighscores) {
            EXPECT_EQ(p.highscores[c.place].name, "new") << c.score;
        } else {
            EXPECT_EQ(p.highscores, WithScores(c.table).highscores) << c.score;
        }
    }
}

TEST(Highscores, CompareToPutsHigherScoresFirstAndIgnoresNames) {
    game::HighscoreEntry a{"a", 50};
    // A negative result means that this entry comes before the other one, so 50 against 40 is
    // below zero.
    EXPECT_LT(a.CompareTo({"z", 40}), 0);
    EXPECT_EQ(a.CompareTo({"z", 50}), 0);
    EXPECT_GT(a.CompareTo({"z", 60}), 0);
}

// Counters read from a file may stand at an int32 limit; what is added stops there.
TEST(AddSaturating, StopsAtTheInt32Limits) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    const int32_t bottom = std::numeric_limits<int32_t>::min();
    const struct {
        int32_t from;
        int64_t add;
        int32_t to;
    } cases[] = {{top, 50, top}, {top - 1, 1, top}, {5, -10, -5}, {bottom, -1, bottom}, {7, 3, 10}};
    for (const auto& c : cases) {
        // The amount is 64 bits wide and the counter 32. The case of top - 1 plus 1 checks that
        // the limit itself can still be reached exactly.
        int32_t counter = c.from;
        game::AddSaturating(counter, c.add);
        EXPECT_EQ(counter, c.to) << c.from << " + " << c.add;
    }
}

}  // namespace
