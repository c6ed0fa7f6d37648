/*
 * Checks how the game's data folder is chosen from an explicit override, XDG_DATA_HOME and HOME,
 * and that the chosen folder is created. Each test works below its own temporary folder and points
 * the environment there through ScopedEnv, which restores the old values when the test ends. The
 * table covers the choice between the two variables. The single tests cover the override and the
 * failures, where the error text must name the variable or path at fault.
 */
#include "engine/platform/data_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back after.
class ScopedEnv {
  public:
    // The old value is copied before anything changes, because the pointer from getenv may be
    // invalid after setenv. The name is kept as a bare pointer, so it must outlive this object;
    // string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // The optional separates a variable that was unset from one that was empty, so each goes back
    // to exactly its former state.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, possibly after another test had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = temp_.path(); }

    ::testing_support::TempFolder temp_;
    fs::path dir_;
};

struct FolderCase {
    const char* name;
    const char* xdg;       // XDG_DATA_HOME; nullptr unsets it
    bool xdgIsAbsolute;    // xdg is placed under the test folder
    const char* expected;  // relative to the test folder
};

class DataFolderChoiceTest : public DataFolderTest,
                             public testing::WithParamInterface<FolderCase> {};

TEST_P(DataFolderChoiceTest, ChoosesAndCreatesTheFolder) {
    const FolderCase& c = GetParam();
    // Three outcomes: an absolute case becomes a path in the test folder, a relative one is used
    // as it stands, and null becomes an empty string.
    std::string xdg = c.xdg && c.xdgIsAbsolute ? (dir_ / c.xdg).string() : c.xdg ? c.xdg : "";
    ScopedEnv home("HOME", (dir_ / "home").c_str());
    // Looks at c.xdg again, because the string alone can't tell "unset" from "set but empty", and
    // the table has a case for each.
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);

    std::string error;
    std::optional<fs::path> folder = ResolveDataFolder(std::nullopt, &error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, dir_ / c.expected);
    EXPECT_TRUE(fs::is_directory(*folder));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DataFolderChoiceTest,
    testing::Values(FolderCase{"XdgAbsolute", "xdg", true, "xdg/grimble"},
                    FolderCase{"XdgRelativeIgnored", "relative/xdg", false,
                               "home/.local/share/grimble"},
                    FolderCase{"XdgEmptyIgnored", "", false, "home/.local/share/grimble"},
                    FolderCase{"XdgUnset", nullptr, false, "home/.local/share/grimble"}),
    [](const testing::TestParamInfo<FolderCase>& p) { return p.param.name; });

// XDG_DATA_HOME holds a usable path here, so the final check shows that the losing choice isn't
// even created. The override is used as given, with no "grimble" added, and both missing levels, a
// and b, are made.
TEST_F(DataFolderTest, OverrideWinsAndIsCreatedWithItsParents) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    std::string error;
    std::optional<fs::path> folder = ResolveDataFolder(dir_ / "a" / "b", &error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, dir_ / "a" / "b");
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_FALSE(fs::exists(dir_ / "xdg"));
}

// Both variables have to be cleared: with either one usable there would be a folder to return.
TEST_F(DataFolderTest, MissingHomeIsAClearError) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    std::string error;
    EXPECT_FALSE(ResolveDataFolder(std::nullopt, &error));
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsAClearError) {
    // A plain file blocks the path in two ways: first as the parent of the wanted folder, then as
    // the wanted folder itself. The second already exists, so existence alone must not count as
    // success.
    std::ofstream(dir_ / "file") << "in the way";
    std::string error;
    EXPECT_FALSE(ResolveDataFolder(dir_ / "file" / "grimble", &error));
    EXPECT_NE(error.find((dir_ / "file" / "grimble").string()), std::string::npos) << error;
    EXPECT_FALSE(ResolveDataFolder(dir_ / "file", &error));
    EXPECT_NE(error.find((dir_ / "file").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
