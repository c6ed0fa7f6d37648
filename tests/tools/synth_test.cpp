// grimble_synth writes exactly what content/ holds: a recipe changed without its files
// written again shows up here.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "support/temp_folder.h"

namespace {

TEST(SynthTest, WritesTheCommittedSoundsAgainByteForByte) {
    ::testing_support::TempFolder out;
    std::string command =
        std::string(GRIMBLE_SYNTH_BINARY) + " " + out.path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::path relative = std::filesystem::relative(entry.path(), out.path());
        auto made = engine::ReadWholeFile(entry.path(), nullptr);
        auto kept =
            engine::ReadWholeFile(std::filesystem::path(GRIMBLE_CONTENT_DIR) / relative, nullptr);
        ASSERT_TRUE(made && kept) << relative;
        EXPECT_TRUE(*made == *kept) << relative << " differs from what grimble_synth writes";
        ++files;
    }
    EXPECT_GE(files, 32);
}

TEST(SynthTest, RefusesAFolderThatIsNotThere) {
    ::testing_support::TempFolder out;
    std::string missing = (out.path() / "missing").string();
    std::string command = std::string(GRIMBLE_SYNTH_BINARY) + " " + missing + " 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
