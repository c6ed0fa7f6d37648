// The data folder as a careless disk or a hostile user leaves it: commands that only read change
// nothing, odd files are refused instead of read, one game at a time owns the folder, and a
// folder that cannot be written is played without saving.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/durable_file.h"
#include "engine/platform/data_folder.h"
#include "support/command.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing_support::CommandResult;
using ::testing_support::Grimble;

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFolderCli, ReadOnlyCommandsChangeNothingAndFailOnADamagedFile) {
    ::testing_support::TempFolder data;
    const fs::path prefs = data.path() / "prefs.json";
    ASSERT_TRUE(engine::WriteFileDurably(prefs, "{\"format\": 1, \"ints\": [", nullptr));
    CommandResult dump = Grimble("prefs dump --data-dir " + data.path().string());
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.err.find("prefs.json is damaged: not valid JSON"), std::string::npos)
        << dump.err;
    EXPECT_EQ(FolderNames(data.path()), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(engine::ReadWholeFile(prefs, nullptr), "{\"format\": 1, \"ints\": [");

    const fs::path nowhere = data.path() / "not-there";
    EXPECT_EQ(Grimble("prefs dump --data-dir " + nowhere.string()).out, "{}\n");
    EXPECT_FALSE(fs::exists(nowhere));
}

// A FIFO would hang a reader and /dev/zero would fill memory: both are refused with a line,
// kept as they are, and the game plays on with the record in memory.
TEST(DataFolderCli, OddFilesAreRefusedNotRead) {
    for (const char* odd : {"fifo", "zero"}) {
        SCOPED_TRACE(odd);
        ::testing_support::TempFolder data;
        const fs::path save = data.path() / "save.bin";
        if (std::string(odd) == "fifo") {
            ASSERT_EQ(mkfifo(save.c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/zero", save);
        }
        const std::string dir = " --data-dir " + data.path().string();
        CommandResult check = Grimble("save check " + save.string(), "timeout 20");
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_NE(check.err.find("only regular files are read"), std::string::npos) << check.err;
        CommandResult run = Grimble("--headless --frames 20 --scene main" + dir, "timeout 60");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("only regular files are read"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_fifo(save) || fs::is_symlink(save));
    }
}

// A second game on the same folder says so and leaves it alone; once the first is gone, the
// next start clears the temporaries its writes left, and nothing else.
TEST(DataFolderCli, OneGameAtATimeOwnsTheFolder) {
    ::testing_support::TempFolder data;
    const std::string dir = " --data-dir " + data.path().string();
    const fs::path stale = data.path() / "save.bin.tmp-4242-0";
    ASSERT_TRUE(engine::WriteFileDurably(stale, "half a save", nullptr));
    {
        std::optional<engine::DataFolderLock> first =
            engine::DataFolderLock::Acquire(data.path(), nullptr);
        ASSERT_TRUE(first);
        CommandResult second = Grimble("--headless --frames 5 --scene main" + dir);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_NE(second.err.find("another Grimble Bridge is running with the data folder"),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(Grimble("prefs set levelId 2" + dir).exitCode, 1);
        EXPECT_TRUE(fs::exists(stale));
    }
    CommandResult run = Grimble("--headless --frames 5 --scene main" + dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(stale));
    for (const std::string& name : FolderNames(data.path())) {
        EXPECT_FALSE(engine::IsTemporaryName(name)) << name;
    }
}

// A folder the game may not write (a read-only disk, another user's folder) is played, progress
// kept in memory, and left as it was, whether an earlier game left its lock file or not. Run as
// another user when the test runs as root, whom permissions do not stop.
TEST(DataFolderCli, AFolderThatCannotBeWrittenIsPlayedAndLeftAsItWas) {
    const std::string asUser =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    for (bool lockFile : {true, false}) {
        SCOPED_TRACE(lockFile ? "with the lock file" : "without the lock file");
        ::testing_support::TempFolder scratch;
        const fs::path data = scratch.path() / "data";
        const std::string dir = " --data-dir " + data.string();
        ASSERT_EQ(Grimble("--headless --frames 5 --scene main" + dir).exitCode, 0);
        if (!lockFile) fs::remove(data / "grimble.lock");
        const std::vector<std::string> before = FolderNames(data);
        const auto save = engine::ReadWholeFile(data / "save.bin", nullptr);
        fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        CommandResult run = Grimble("--headless --bot --levels 1" + dir, asUser);
        fs::permissions(data, fs::perms::owner_all);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("cannot be written (Permission denied): progress is kept only "
                               "while the game runs"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find(R"("levelId":2)"), std::string::npos) << run.out;
        EXPECT_EQ(FolderNames(data), before);
        EXPECT_EQ(engine::ReadWholeFile(data / "save.bin", nullptr), save);
    }
}

}  // namespace
