// The generated content stays true to its generators: the scenery meshes are what
// grimble_scenery writes, and the progression table of content/README.md is what a bot run of
// every level gives a new player.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "support/temp_folder.h"

namespace {

TEST(SceneryMeshesTest, AreWhatGrimbleSceneryWrites) {
    ::testing_support::TempFolder out;
    std::string command =
        std::string(GRIMBLE_SCENERY_BINARY) + " " + out.path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::path relative = std::filesystem::relative(entry.path(), out.path());
        auto made = engine::ReadWholeFile(entry.path(), nullptr);
        auto kept =
            engine::ReadWholeFile(std::filesystem::path(GRIMBLE_CONTENT_DIR) / relative, nullptr);
        ASSERT_TRUE(made && kept) << relative;
        EXPECT_TRUE(*made == *kept) << relative << " differs from what grimble_scenery writes";
        ++files;
    }
    EXPECT_GE(files, 31);
}

TEST(ProgressionTableTest, HoldsForABotRunOfEveryLevel) {
    std::string command = std::string(GRIMBLE_PROGRESSION_BINARY) + " check " + GRIMBLE_BINARY +
                          " " + GRIMBLE_CONTENT_DIR;
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "run grimble_progression write to see the new table";
}

}  // namespace
