#include "engine/core/durable_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DurableFileTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.path();
        file_ = dir_ / "prefs.json";
    }

    std::string Read(const fs::path& path) {
        std::string error;
        return ReadWholeFile(path, &error).value_or("<unreadable: " + error + ">");
    }

    // The temporaries beside the file, by name.
    std::vector<fs::path> Temporaries() {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (IsTemporaryName(e.path().filename().string())) found.push_back(e.path());
        }
        return found;
    }

    ::testing_support::TempFolder temp_;
    fs::path dir_, file_;
};

TEST_F(DurableFileTest, ReplacesContentAndLeavesNoTempFile) {
    std::string error;
    ASSERT_TRUE(WriteFileDurably(file_, "first", &error)) << error;
    ASSERT_TRUE(WriteFileDurably(file_, std::string("sec\0ond", 7), &error)) << error;
    EXPECT_EQ(Read(file_), std::string("sec\0ond", 7));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(DurableFileTest, InterruptedWriteKeepsOldContentThenNextWriteSucceeds) {
    ASSERT_TRUE(WriteFileDurably(file_, "old content", nullptr));

    durable_file_testing::InterruptNextWriteAfter(3);
    std::string error;
    EXPECT_FALSE(WriteFileDurably(file_, "new content", &error));
    EXPECT_NE(error.find("interrupted"), std::string::npos) << error;
    EXPECT_EQ(Read(file_), "old content");
    std::vector<fs::path> left = Temporaries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Read(left[0]), "new");  // what a crash would leave behind

    ASSERT_TRUE(WriteFileDurably(file_, "newer", &error)) << error;
    EXPECT_EQ(Read(file_), "newer");
    EXPECT_EQ(RemoveStaleTemporaries(dir_), 1);
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(Read(file_), "newer");
}

TEST_F(DurableFileTest, WriteIntoMissingFolderFailsCleanly) {
    fs::path target = dir_ / "missing" / "prefs.json";
    std::string error;
    EXPECT_FALSE(WriteFileDurably(target, "content", &error));
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(DurableFileTest, ReadingMissingFileSaysWhy) {
    std::string error;
    EXPECT_FALSE(ReadWholeFile(file_, &error));
    EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
}

// A device, a FIFO or a folder in place of a player's file is refused at once, never read
// until memory runs out or waited on for a writer; so is a file past its size limit.
TEST_F(DurableFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
    fs::create_symlink("/dev/zero", dir_ / "zero");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir_ / "folder");
    ASSERT_TRUE(WriteFileDurably(dir_ / "big", std::string(11, 'x'), nullptr));
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"zero", "a device"},
                 {"fifo", "a FIFO"},
                 {"folder", "a folder"},
                 {"big", "11 bytes, more than the 10"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadWholeFile(dir_ / c.name, &error, 10)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(ReadWholeFile(dir_ / "big", nullptr, 11), std::string(11, 'x'));
}

// A link planted under a file's name, or under the old fixed temporary name, is never written
// through: its target keeps its content.
TEST_F(DurableFileTest, NeverWritesThroughALink) {
    fs::path victim = dir_ / "victim";
    ASSERT_TRUE(WriteFileDurably(victim, "precious", nullptr));
    fs::create_symlink(victim, dir_ / "prefs.json.tmp");
    fs::create_symlink(victim, dir_ / "analytics.jsonl");
    fs::create_symlink(victim, dir_ / "save.bin");
    std::string error;
    EXPECT_TRUE(WriteFileDurably(file_, "prefs", &error)) << error;
    EXPECT_FALSE(WriteFileDurably(dir_ / "save.bin", "save", &error));
    EXPECT_NE(error.find("a symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(AppendToFile(dir_ / "analytics.jsonl", "line\n", 1000, &error));
    EXPECT_NE(error.find("a symbolic link"), std::string::npos) << error;
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_EQ(Read(file_), "prefs");
}

// A kept copy never replaces a file that already has its name, even one made meanwhile.
TEST_F(DurableFileTest, KeptCopiesTakeTheFirstFreeName) {
    fs::path stem = dir_ / "save.bin.damaged-x";
    fs::create_symlink(dir_ / "victim", stem);
    std::string error;
    std::optional<fs::path> first = KeepCopy(stem, "one", &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->filename(), "save.bin.damaged-x-2");
    EXPECT_EQ(KeepCopy(stem, "two", &error)->filename(), "save.bin.damaged-x-3");
    EXPECT_FALSE(fs::exists(dir_ / "victim"));
    EXPECT_EQ(Read(*first), "one");
}

// An appended file is moved to "<name>.1" before it would pass its limit; one generation is kept.
TEST_F(DurableFileTest, AppendedFilesRotateAtTheirLimit) {
    fs::path log = dir_ / "analytics.jsonl";
    for (const char* line : {"aaaa\n", "bbbb\n", "cccc\n", "dddd\n"}) {
        std::string error;
        ASSERT_TRUE(AppendToFile(log, line, 9, &error)) << error;
    }
    EXPECT_EQ(Read(log), "dddd\n");
    EXPECT_EQ(Read(dir_ / "analytics.jsonl.1"), "cccc\n");
}

}  // namespace
}  // namespace engine
