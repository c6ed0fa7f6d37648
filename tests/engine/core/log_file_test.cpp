// The log file: every level appended, kept across openings, bounded in size, and never written
// through a link someone left in the data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

using engine::Log::CloseFile;
using engine::Log::OpenFile;

std::string LogFileText(const std::filesystem::path& file) {
    // A file that can't be read gives a marker text, so a comparison fails with a readable
    // message.
    return engine::ReadWholeFile(file, nullptr).value_or("<missing>");
}

class LogFile : public testing::Test {
  protected:
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override {
        // The log file is global state, so it is closed here, before the temporary folder is
        // destroyed with the fixture and before another test logs.
        CloseFile();
        engine::Log::SetStderrEnabled(true);
    }
    std::filesystem::path file() const { return folder_.path() / "grimble.log"; }
    testing_support::TempFolder folder_;
};

TEST_F(LogFile, AppendsEveryLevelAndKeepsEarlierSessions) {
    ASSERT_TRUE(OpenFile(file(), nullptr));
    engine::Log::Info("first");
    engine::Log::Warning("second");
    // Opened again without closing first: the second opening must append, not truncate, or the
    // first two lines would be lost.
    ASSERT_TRUE(OpenFile(file(), nullptr));
    engine::Log::Error("third");
    CloseFile();
    engine::Log::Info("after closing");
    EXPECT_EQ(LogFileText(file()), "[info] first\n[warning] second\n[error] third\n");
}

TEST_F(LogFile, RefusesALinkAndLeavesItsTargetAlone) {
    std::filesystem::path target = folder_.path() / "precious";
    std::ofstream(target) << "keep me";
    std::filesystem::create_symlink(target, file());
    std::string error;
    EXPECT_FALSE(OpenFile(file(), &error));
    EXPECT_NE(error.find("grimble.log"), std::string::npos) << error;
    // After a refused opening a message must not reach the link's target, which the next check
    // reads back.
    engine::Log::Info("not written anywhere");
    EXPECT_EQ(LogFileText(target), "keep me");
}

TEST_F(LogFile, AFolderInItsPlaceIsRefused) {
    std::filesystem::create_directory(file());
    EXPECT_FALSE(OpenFile(file(), nullptr));
}

TEST_F(LogFile, AGrownLogMovesAsideAndANewOneBegins) {
    // One byte over the limit is enough for the move when the file is opened.
    std::ofstream(file()) << std::string(engine::Log::kLogFileLimit + 1, 'x');
    ASSERT_TRUE(OpenFile(file(), nullptr));
    engine::Log::Info("fresh");
    EXPECT_EQ(LogFileText(file()), "[info] fresh\n");
    std::filesystem::path old = file();
    old += ".old";
    EXPECT_EQ(std::filesystem::file_size(old), engine::Log::kLogFileLimit + 1);
}

TEST_F(LogFile, ALongSessionMovesItsLogAsideToo) {
    ASSERT_TRUE(OpenFile(file(), nullptr));
    const std::string line(1000, 'y');
    // Counts 1000 for each line, though the "[info] " prefix and the newline add 8, so the file
    // passes the limit before the loop ends.
    for (long written = 0; written <= engine::Log::kLogFileLimit; written += 1000) {
        engine::Log::Info(line);  // 1008 bytes a line
    }
    engine::Log::Info("after");
    std::filesystem::path old = file();
    old += ".old";
    EXPECT_GT(std::filesystem::file_size(old), engine::Log::kLogFileLimit);
    // Leaves room for nineteen of the long lines and the short last one: 19 x 1008 + 13 = 19165
    // bytes.
    EXPECT_LT(std::filesystem::file_size(file()), 20000u);  // the lines since the move
    EXPECT_NE(LogFileText(file()).find("[info] after\n"), std::string::npos);
}

}  // namespace
