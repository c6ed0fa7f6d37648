// grimble_synth writes exactly what content/ holds: a recipe changed without its files
// written again shows up here.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/generated_content.h"
#include "support/temp_folder.h"

namespace {

TEST(SynthTest, WritesTheCommittedSoundsAgainByteForByte) {
    auto same = [](const std::string& made, const std::string& kept) { return made == kept; };
    EXPECT_GE(::testing_support::ExpectGeneratedAsKept(GRIMBLE_SYNTH_BINARY, same), 32);
}

TEST(SynthTest, RefusesAFolderThatIsNotThere) {
    ::testing_support::TempFolder out;
    std::string missing = (out.path() / "missing").string();
    std::string command = std::string(GRIMBLE_SYNTH_BINARY) + " " + missing + " 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
