#include "engine/core/durable_file.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class DurableFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "durable_file_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.json";
        tmp_ = dir_ / "prefs.json.tmp";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Read(const fs::path& path) {
        std::string error;
        return ReadWholeFile(path, &error).value_or("<unreadable: " + error + ">");
    }

    fs::path dir_, file_, tmp_;
};

TEST_F(DurableFileTest, ReplacesContentAndLeavesNoTempFile) {
    std::string error;
    ASSERT_TRUE(WriteFileDurably(file_, "first", &error)) << error;
    ASSERT_TRUE(WriteFileDurably(file_, std::string("sec\0ond", 7), &error)) << error;
    EXPECT_EQ(Read(file_), std::string("sec\0ond", 7));
    EXPECT_FALSE(fs::exists(tmp_));
}

TEST_F(DurableFileTest, InterruptedWriteKeepsOldContentThenNextWriteSucceeds) {
    ASSERT_TRUE(WriteFileDurably(file_, "old content", nullptr));

    durable_file_testing::InterruptNextWriteAfter(3);
    std::string error;
    EXPECT_FALSE(WriteFileDurably(file_, "new content", &error));
    EXPECT_NE(error.find("interrupted"), std::string::npos) << error;
    EXPECT_EQ(Read(file_), "old content");
    EXPECT_EQ(Read(tmp_), "new");  // what a crash would leave behind

    ASSERT_TRUE(WriteFileDurably(file_, "newer", &error)) << error;
    EXPECT_EQ(Read(file_), "newer");
    EXPECT_FALSE(fs::exists(tmp_));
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

}  // namespace
}  // namespace engine
