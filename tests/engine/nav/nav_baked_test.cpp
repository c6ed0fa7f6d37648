// Meshes baked ahead: the server reads the one kept for the loaded scenes instead of baking,
// and a stale or damaged one is told in one line and baked afresh.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"
#include "engine/nav/nav_baked.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using nlohmann::json;

// The nested braces matter: nlohmann::json reads a list of name and value pairs as an object, and
// the list around it as an array, here of one component.
json SolidBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}}}};
}

// Copies the tile out, so the bytes can still be compared after a later Bake has replaced the
// mesh. No mesh gives an empty vector.
std::vector<unsigned char> TileBytes(const dtNavMesh* mesh) {
    if (!mesh) return {};
    std::span<const unsigned char> tile = NavMeshTileData(*mesh);
    return {tile.begin(), tile.end()};
}

class NavBakedTest : public testing_support::EngineFixture {
  protected:
    // The level loaded, its mesh baked fresh and kept as the level tool keeps it.
    void StartWithKeptMesh() {
        AddObjects("Level", {SolidBox("Ground", {0, -0.5f, 0}, {20, 1, 20}),
                             SolidBox("Wall", {0, 1, 0}, {12, 2, 1})});
        Boot();
        engine().AddServer(std::make_unique<PhysicsServer>());
        navigation_ = &engine().AddServer(std::make_unique<NavigationServer>());
        ASSERT_TRUE(scenes().LoadNow("Level"));
        ASSERT_TRUE(navigation_->Bake());
        // Nothing is kept yet, so this mesh must be a fresh one; only then can fresh_ serve as the
        // measure for what is read or baked later.
        ASSERT_FALSE(navigation_->meshWasKept());
        fresh_ = TileBytes(navigation_->navMesh());
        std::filesystem::create_directories(KeptFile().parent_path());
        std::string error;
        // The key is made from the geometry and settings the mesh was just baked from. A change to
        // either between Bake and this line would store the mesh under a key that does not fit it.
        uint64_t key =
            NavBakeKey(GatherNavGeometry(navigation_->settings()), navigation_->settings());
        ASSERT_TRUE(WriteBakedNavMesh(KeptFile(), key, *navigation_->navMesh(), &error)) << error;
    }

    std::filesystem::path KeptFile() const { return content_ / "nav" / "Level.nav"; }

    NavigationServer* navigation_ = nullptr;
    std::vector<unsigned char> fresh_;
};

TEST_F(NavBakedTest, KeptMeshIsReadInsteadOfBakedAndIsTheFreshOne) {
    StartWithKeptMesh();
    // Opened after the set-up, so only the second Bake's lines count.
    LogCapture log;
    ASSERT_TRUE(navigation_->Bake());
    // The bytes alone would not prove it, as a fresh bake of the same level gives them too.
    EXPECT_TRUE(navigation_->meshWasKept());
    EXPECT_EQ(TileBytes(navigation_->navMesh()), fresh_);
    EXPECT_TRUE(log.lines().empty());
    glm::vec3 onMesh;
    EXPECT_TRUE(navigation_->SamplePosition({0, 0, -5}, 0.5f, &onMesh));
}

struct Spoiled {
    const char* name;
    std::function<void(std::string&)> spoil;  // the kept file's bytes
    const char* said;                         // in the one warning line
};

class NavBakedSpoiledTest : public NavBakedTest, public testing::WithParamInterface<Spoiled> {};

TEST_P(NavBakedSpoiledTest, IsToldOnceAndBakedAfresh) {
    StartWithKeptMesh();
    auto bytes = ReadWholeFile(KeptFile(), nullptr);
    ASSERT_TRUE(bytes);
    GetParam().spoil(*bytes);
    ASSERT_TRUE(WriteFileDurably(KeptFile(), *bytes, nullptr));
    LogCapture log;
    ASSERT_TRUE(navigation_->Bake());
    EXPECT_FALSE(navigation_->meshWasKept());
    // The spoiled file must leave no trace: baking again gives the first bake's bytes.
    EXPECT_EQ(TileBytes(navigation_->navMesh()), fresh_);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].message.find("Level.nav"), std::string::npos)
        << log.lines()[0].message;
    EXPECT_NE(log.lines()[0].message.find(GetParam().said), std::string::npos)
        << log.lines()[0].message;
}

// Byte 0 starts the file's mark, byte 8 belongs to the format and byte 16 to the key, so a new
// header layout means new offsets here. Flipping one bit in the middle keeps the length, so only a
// check of the contents can notice it. The names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, NavBakedSpoiledTest,
    testing::Values(
        Spoiled{"Empty", [](std::string& b) { b.clear(); }, "damaged (cut short)"},
        Spoiled{"HeaderOnly", [](std::string& b) { b.resize(40); }, "damaged (cut short"},
        Spoiled{"TileCut", [](std::string& b) { b.resize(b.size() - 7); }, "damaged (cut short"},
        Spoiled{"TileByteChanged", [](std::string& b) { b[b.size() / 2] ^= 0x20; },
                "damaged (its bytes changed)"},
        Spoiled{"NotAMesh", [](std::string& b) { b.replace(0, 4, "JSON"); }, "damaged (not a"},
        Spoiled{"OlderFormat", [](std::string& b) { b[8] = 0; }, "stale (written in format 0"},
        Spoiled{"OtherGeometry", [](std::string& b) { b[16] ^= 1; }, "stale (baked from other"}),
    [](const testing::TestParamInfo<Spoiled>& p) { return p.param.name; });

TEST_F(NavBakedTest, ChangedLevelMakesTheKeptMeshStale) {
    StartWithKeptMesh();
    // The file on disk stays as it was; moving the wall from z = 0 to z = 3 changes only the
    // geometry the key is worked out from. Different bytes then show that the new bake followed
    // the wall.
    FindObject("Wall")->transform().SetPosition({0, 1, 3});
    LogCapture log;
    ASSERT_TRUE(navigation_->Bake());
    EXPECT_FALSE(navigation_->meshWasKept());
    EXPECT_NE(TileBytes(navigation_->navMesh()), fresh_);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].message.find("stale"), std::string::npos);
}

}  // namespace
}  // namespace engine
