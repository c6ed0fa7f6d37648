// The generated content stays true to its generators: the scenery meshes are what
// grimble_scenery writes, and the progression table of content/README.md is what a bot run of
// every level gives a new player.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/render/mesh_file.h"
#include "support/generated_content.h"
#include "support/sanitized.h"

namespace {

// Two builds' sines and square roots may differ in their last bits, which can turn a rounded
// third decimal: the meshes match when every index agrees and every number is that close.
bool SameMesh(const std::string& a, const std::string& b) {
    std::shared_ptr<const engine::Mesh> x = engine::DecodeMeshFile(a, nullptr);
    std::shared_ptr<const engine::Mesh> y = engine::DecodeMeshFile(b, nullptr);
    if (!x || !y || x->indices != y->indices || x->positions.size() != y->positions.size())
        return false;
    auto close = [](glm::vec3 p, glm::vec3 q) {
        return glm::all(glm::lessThanEqual(glm::abs(p - q), glm::vec3(0.0015f)));
    };
    for (size_t i = 0; i < x->positions.size(); ++i) {
        if (!close(x->positions[i], y->positions[i]) || !close(x->normals[i], y->normals[i]))
            return false;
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
