/*
 * Checks a store of int and float preferences that holds its values in memory and puts them into
 * one JSON file, either on a flush or when a tick finds that a write is due. A test changes values
 * through one store and often opens a second one on the same path, which sees just what reached
 * the disk. Time is a number handed to Tick, so waits of seconds pass without sleeping. The log is
 * captured, because refusals, failed saves and damaged files are reported there.
 */
#include "engine/core/preference_store.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreTest : public testing::Test {
  protected:
    // The file itself is not created here, so a store opened on the path starts from a missing
    // file. Stderr is silenced because several tests provoke errors on purpose; log_ still
    // receives them.
    void SetUp() override {
        dir_ = temp_.path();
        file_ = dir_ / "prefs.json";
        Log::SetStderrEnabled(false);
    }
    // The switch is static and outlives the fixture, so it is put back for the tests that run
    // next.
    void TearDown() override { Log::SetStderrEnabled(true); }

    ::testing_support::TempFolder temp_;
    fs::path dir_, file_;
    LogCapture log_;
};

TEST_F(PreferenceStoreTest, UnwrittenKeysReadZero) {
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("levelId"), 0);
    EXPECT_EQ(store.GetFloat("PlayerZ"), 0.0f);
    // The two reads above must not have created the key: it has no type, nothing waits to be saved
    // and the listing stays empty.
    EXPECT_FALSE(store.HasKey("levelId"));
    EXPECT_EQ(store.TypeOf("levelId"), PrefType::None);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.Entries().empty());
}

// A key is its characters, wherever they lie: one buffer reused for other keys, or a key read
// again after DeleteAll, finds what its characters name now.
TEST_F(PreferenceStoreTest, AKeyIsFoundByItsCharactersNotWhereTheyLie) {
    PreferenceStore store(file_);
    std::string key = "PlayerX";
    store.SetInt(key, 1);
    // Changes the characters inside the same buffer, at the same address and length. A lookup that
    // remembered the address would still answer 1 on the next line.
    key.back() = 'Y';
    EXPECT_EQ(store.GetInt(key), 0);
    store.SetInt(key, 2);
    key.back() = 'X';
    EXPECT_EQ(store.GetInt(key), 1);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey(key));
    // DeleteAll forgets the type along with the value: this key held an int before, and a key that
    // still held one would refuse a float.
    store.SetFloat(key, 3.0f);
    EXPECT_EQ(store.TypeOf(key), PrefType::Float);
    EXPECT_EQ(store.GetFloat("PlayerX"), 3.0f);
}

TEST_F(PreferenceStoreTest, ValuesSurviveRestartExactly) {
    // Differs from 0.1f in the seventh significant digit, so a file written with six digits would
    // give back plain 0.1.
    const float awkward = 0.1f + 1e-7f;
    // The smallest positive float, about 1.4e-45, which would come back as zero if subnormal
    // values were lost in writing or parsing.
    const float tiny = std::numeric_limits<float>::denorm_min();
    {
        // This store is gone before the next one opens, so the values read further down can come
        // only from the file.
        PreferenceStore store(file_);
        EXPECT_TRUE(store.SetInt("levelId", 7));
        EXPECT_TRUE(store.SetInt("lowest", std::numeric_limits<int32_t>::min()));
        EXPECT_TRUE(store.SetFloat("PlayerZ", awkward));
        EXPECT_TRUE(store.SetFloat("Tiny", tiny));
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("levelId"), 7);
    EXPECT_EQ(store.GetInt("lowest"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("PlayerZ")), std::bit_cast<uint32_t>(awkward));
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("Tiny")), std::bit_cast<uint32_t>(tiny));
    EXPECT_FALSE(store.hasUnsavedChanges());

    std::vector<PrefEntry> entries = store.Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Entries come sorted by the bytes of their keys, with ints and floats mixed. Capitals sort
    // before small letters, which puts "Tiny" ahead of "levelId".
    EXPECT_EQ(entries[0].key, "PlayerZ");
    EXPECT_EQ(entries[1].key, "Tiny");
    EXPECT_EQ(entries[2].key, "levelId");
    EXPECT_EQ(entries[2].type, PrefType::Int);
    EXPECT_EQ(entries[2].intValue, 7);
    EXPECT_EQ(log_.lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, BatchesWritesForTheBackgroundWait) {
    PreferenceStore store(file_);
    // The wait is counted from this tick, not from the one at 10.1 that first sees the change. A
    // hundredth of a second short of the full wait nothing is written; exactly on it, one write
    // carries the last of the hundred values, 99 * 0.02f.
    store.Tick(10.0);
    for (int step = 0; step < 100; ++step) store.SetFloat("PlayerZ", step * 0.02f);
    store.Tick(10.1);
    store.Tick(10.0 + PreferenceStore::kBackgroundWriteSeconds - 0.01);
    EXPECT_EQ(store.fileWriteCount(), 0);
    EXPECT_TRUE(store.hasUnsavedChanges());

    store.Tick(10.0 + PreferenceStore::kBackgroundWriteSeconds);
    EXPECT_EQ(store.fileWriteCount(), 1);
    EXPECT_FALSE(store.hasUnsavedChanges());

    store.SetFloat("PlayerZ", 99 * 0.02f);  // the value it already holds
    // Leaves time for another background write, which does not come, because setting an equal
    // value leaves nothing unsaved.
    store.Tick(20.0);
    store.Tick(30.0);
    EXPECT_EQ(store.fileWriteCount(), 1);
    EXPECT_EQ(PreferenceStore(file_).GetFloat("PlayerZ"), 99 * 0.02f);
}

// A lasting key goes out at the frame's end; a key written every step of a minute of play
// costs a write each background wait, no more, and each write carries the newest value.
TEST_F(PreferenceStoreTest, LastingKeysGoAtOnceAndOthersOncePerBackgroundWait) {
    PreferenceStore store(file_);
    store.MarkLasting("Score");
    store.Tick(0.0);
    store.SetInt("Score", 50);
    store.Tick(0.02);
    EXPECT_EQ(store.fileWriteCount(), 1);
    EXPECT_EQ(PreferenceStore(file_).GetInt("Score"), 50);

    int steps = 0;
    for (double t = 0.04; t < 60.0; t += 0.02) {
        // The value differs at each step, so there is always something unsaved when the tick
        // comes.
        store.SetFloat("PlayerZ", static_cast<float>(++steps));
        store.Tick(t);
    }
    // Leaves out the write made for Score. The bounds fit a wait of five seconds: 60 / 5 = 12
    // writes, or 11 if the last falls just past the end of the loop.
    int writes = store.fileWriteCount() - 1;
    EXPECT_GE(writes, 11);
    EXPECT_LE(writes, 12);
    // Five seconds hold 250 steps of 0.02, so the file may lag the newest value by up to 250 steps
    // but no further.
    EXPECT_GT(PreferenceStore(file_).GetFloat("PlayerZ"), static_cast<float>(steps) - 251.0f);

    store.SetInt("Score", 100);  // a lasting change does not wait for the background one
    store.Tick(60.02);
    EXPECT_EQ(PreferenceStore(file_).GetInt("Score"), 100);
}

TEST_F(PreferenceStoreTest, RefusesWritingTheOtherType) {
    PreferenceStore store(file_);
    ASSERT_TRUE(store.SetInt("coins", 5));
    ASSERT_TRUE(store.SetFloat("volume", 0.5f));

    // A key keeps the type of its first write. The refused call returns false, logs the type the
    // key has and leaves the value alone.
    EXPECT_FALSE(store.SetFloat("coins", 1.0f));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "\"coins\" has type int"));
    EXPECT_FALSE(store.SetInt("volume", 1));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "\"volume\" has type float"));

    EXPECT_EQ(store.TypeOf("coins"), PrefType::Int);
    EXPECT_EQ(store.GetInt("coins"), 5);
    // Reading through the other type's getter gives zero; the stored 5 is not converted.
    EXPECT_EQ(store.GetFloat("coins"), 0.0f);
    EXPECT_EQ(store.TypeOf("volume"), PrefType::Float);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_EQ(store.GetInt("volume"), 0);
}

// JSON has no NaN: saving one would damage the whole file.
TEST_F(PreferenceStoreTest, RefusesNonFiniteFloats) {
    PreferenceStore store(file_);
    EXPECT_FALSE(store.SetFloat("PlayerZ", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(store.SetFloat("PlayerZ", std::numeric_limits<float>::infinity()));
    // A refused write does not create the key either, and each of the two refusals logs its own
    // error.
    EXPECT_FALSE(store.HasKey("PlayerZ"));
    EXPECT_EQ(log_.Count(LogLevel::Error), 2);
}

TEST_F(PreferenceStoreTest, DeleteAllIsDurableAtTheNextFlush) {
    {
        PreferenceStore store(file_);
        store.SetInt("levelId", 3);
        ASSERT_TRUE(store.Flush());
        // Clears the values in memory at once, while the file still holds levelId 3. Deleting
        // therefore counts as an unsaved change, and the second flush is what empties the file.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("levelId"));
        EXPECT_TRUE(store.hasUnsavedChanges());
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_TRUE(PreferenceStore(file_).Entries().empty());
}

TEST_F(PreferenceStoreTest, InterruptedWriteLeavesPreviousFileLoadable) {
    PreferenceStore store(file_);
    store.SetInt("levelId", 1);
    ASSERT_TRUE(store.Flush());
    store.SetInt("levelId", 2);

    // Applies to the next write alone, which is why the flush at the end of this test succeeds
    // without any reset.
    durable_file_testing::InterruptNextWriteAfter(10);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "Could not save preferences"));
    EXPECT_TRUE(store.hasUnsavedChanges());
    // Opening a second store is itself the check for damage: had the broken write touched the real
    // file, this store would have moved it aside with a warning and read 0.
    EXPECT_EQ(PreferenceStore(file_).GetInt("levelId"), 1);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);  // the old file is intact, not damaged

    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore(file_).GetInt("levelId"), 2);
}

TEST_F(PreferenceStoreTest, FailedFlushIsRetriedByALaterTick) {
    // The folder does not exist, so the first flush has nowhere to write.
    PreferenceStore store(dir_ / "missing" / "prefs.json");
    store.SetInt("levelId", 1);
    EXPECT_FALSE(store.Flush());
    fs::create_directory(dir_ / "missing");
    // Nothing is set again after the failure: the change stayed unsaved, so ticks alone bring it
    // out once the folder exists. The count ends at 1 because the failed attempt is not counted.
    store.Tick(1.0);
    store.Tick(1.0 + PreferenceStore::kBackgroundWriteSeconds);
    EXPECT_EQ(store.fileWriteCount(), 1);
    EXPECT_FALSE(store.hasUnsavedChanges());
}

struct DamagedCase {
    const char* name;
    std::string content;
};

class DamagedPreferencesTest : public PreferenceStoreTest,
                               public testing::WithParamInterface<DamagedCase> {};

// A file that cannot be read as preferences is renamed, not deleted or overwritten, so its bytes
// can still be recovered. The store then works as if there had been no file.
TEST_P(DamagedPreferencesTest, IsKeptAsideAndTheStoreStartsEmpty) {
    const std::string& content = GetParam().content;
    ASSERT_TRUE(WriteFileDurably(file_, content, nullptr));
    fs::path aside = dir_ / "prefs.json.damaged-1";

    PreferenceStore store(file_);
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(ReadWholeFile(aside, nullptr), content);
    // Stops the test if there is no warning, since the next lines read the first log entry. The
    // message has to name both the old path and the new one.
    ASSERT_EQ(log_.Count(LogLevel::Warning), 1);
    EXPECT_NE(log_.lines()[0].message.find(file_.string()), std::string::npos);
    EXPECT_NE(log_.lines()[0].message.find(aside.string()), std::string::npos);

    store.SetInt("levelId", 4);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore(file_).GetInt("levelId"), 4);
    // Still the one warning from the start: the new file was saved under the freed name and loaded
    // without complaint.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

// GarbageBytes passes its length because a plain C string would end at the leading zero byte.
// IntTooLarge is one above the int32 maximum of 2147483647, and 1e39 exceeds the largest float,
// about 3.4e38. BothTypes gives one key two types. Empty is a file of no bytes, which counts as
// damaged, whereas a missing file is a normal start and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPreferencesTest,
    testing::Values(
        DamagedCase{"GarbageBytes", std::string("\x00\xff{\"format\": 1, \"in", 18)},
        DamagedCase{"Empty", ""}, DamagedCase{"Array", R"([1, 2, 3])"},
        DamagedCase{"NoFormat", R"({"ints": {}, "floats": {}})"},
        DamagedCase{"NewerFormat", R"({"format": 2, "ints": {}, "floats": {}})"},
        DamagedCase{"IntsNotObject", R"({"format": 1, "ints": [], "floats": {}})"},
        DamagedCase{"StringForInt", R"({"format": 1, "ints": {"levelId": "7"}, "floats": {}})"},
        DamagedCase{"FractionForInt", R"({"format": 1, "ints": {"levelId": 1.5}, "floats": {}})"},
        DamagedCase{"IntTooLarge",
                    R"({"format": 1, "ints": {"levelId": 2147483648}, "floats": {}})"},
        DamagedCase{"FloatTooLarge", R"({"format": 1, "ints": {}, "floats": {"z": 1e39}})"},
        DamagedCase{"BothTypes", R"({"format": 1, "ints": {"z": 1}, "floats": {"z": 1.0}})"}),
    [](const testing::TestParamInfo<DamagedCase>& p) { return p.param.name; });

// With damaged-1 already taken, the next number is used, so an earlier rescued file keeps its
// content.
TEST_F(PreferenceStoreTest, DamagedFileNeverReplacesAnEarlierOne) {
    ASSERT_TRUE(WriteFileDurably(dir_ / "prefs.json.damaged-1", "earlier", nullptr));
    ASSERT_TRUE(WriteFileDurably(file_, "later", nullptr));
    PreferenceStore store(file_);
    EXPECT_EQ(ReadWholeFile(dir_ / "prefs.json.damaged-1", nullptr), "earlier");
    EXPECT_EQ(ReadWholeFile(dir_ / "prefs.json.damaged-2", nullptr), "later");
}

}  // namespace
}  // namespace engine
