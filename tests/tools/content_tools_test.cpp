// The generated content stays true to its generators: the scenery meshes are what
// grimble_scenery writes, and the progression table of content/README.md is what a bot run of
// every level gives a new player.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/generated_content.h"
#include "support/sanitized.h"

namespace {

// Two builds' sines and square roots may differ in their last bits, which can turn a rounded
// third decimal: the meshes match when every index agrees and every number is that close.
bool SameMesh(const std::string& a, const std::string& b) {
    nlohmann::json x = nlohmann::json::parse(a, nullptr, false);
    nlohmann::json y = nlohmann::json::parse(b, nullptr, false);
    if (!x.is_object() || !y.is_object() || x.size() != y.size()) return false;
    for (const auto& [key, values] : x.items()) {
        const nlohmann::json& other = y[key];
        if (!values.is_array() || !other.is_array() || values.size() != other.size()) return false;
        for (size_t i = 0; i < values.size(); ++i) {
            if (key == "indices"
                    ? values[i] != other[i]
                    : std::abs(values[i].get<double>() - other[i].get<double>()) > 0.0015)
                return false;
        }
    }
    return true;
}

TEST(SceneryMeshesTest, AreWhatGrimbleSceneryWrites) {
    EXPECT_GE(::testing_support::ExpectGeneratedAsKept(GRIMBLE_SCENERY_BINARY, &SameMesh), 31);
}

TEST(ProgressionTableTest, HoldsForABotRunOfEveryLevel) {
    // The table is content, the same in every build; the sanitizers would spend minutes on
    // the thirty levels behind it.
    if (::testing_support::kSanitized) GTEST_SKIP() << "checked in the debug build";
    std::string command = std::string(GRIMBLE_PROGRESSION_BINARY) + " check " + GRIMBLE_BINARY +
                          " " + GRIMBLE_CONTENT_DIR;
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "run grimble_progression write to see the new table";
}

}  // namespace
