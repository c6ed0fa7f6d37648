// The binary mesh file: a mesh comes back as it was written, and a damaged file is refused with
// its reason, never half read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/render/mesh_file.h"
#include "support/case_names.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

// Offsets into a file: the counts after the 8-byte magic, then the numbers.
constexpr size_t kVertexCountAt = 8;
// Each count is a four-byte word, so the three of them after the magic bring the first number to 8
// + 3 x 4 = 20.
constexpr size_t kIndexCountAt = 12;
constexpr size_t kFlagsAt = 16;
constexpr size_t kFirstNumberAt = 20;

// A flat triangle on the ground, wound so that the normals worked out from its corners equal the
// ones given here. That lets a test drop the normals and expect the same ones back.
Mesh Triangle() {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.indices = {0, 1, 2};
    return m;
}

// Writes the lowest byte first, over the four bytes already there: 0xfffffffd becomes fd ff ff ff.
// The caller must see that at + 3 is inside the string, as it is not made longer.
void PutWord(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

TEST(MeshFileTest, AMeshComesBackAsItWasWritten) {
    Mesh box = MakeBox({1.0f, 2.0f, 3.0f});
    std::string error;
    std::shared_ptr<const Mesh> read = DecodeMeshFile(EncodeMeshFile(box), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->positions, box.positions);
    EXPECT_EQ(read->normals, box.normals);
    EXPECT_EQ(read->uvs, box.uvs);
    EXPECT_EQ(read->indices, box.indices);
    // The bounds are half of each side, 1, 2 and 3, to either side of the centre.
    EXPECT_EQ(read->bounds.min, glm::vec3(-0.5f, -1.0f, -1.5f));
    EXPECT_EQ(read->bounds.max, glm::vec3(0.5f, 1.0f, 1.5f));
}

TEST(MeshFileTest, WithoutNormalsAndUvsItIsSmoothAndUnmapped) {
    Mesh m = Triangle();
    m.normals.clear();
    // Coordinates that are all zero count as none: the writer leaves them out, and the reader
    // fills zeros in again.
    m.uvs.assign(3, glm::vec2(0.0f));
    std::string file = EncodeMeshFile(m);
    // Three positions of three floats and three indices make 12 words, so the file has 20 + 48 =
    // 68 bytes.
    EXPECT_EQ(file.size(), kFirstNumberAt + 4 * (9 + 3));  // positions and indices only
    std::string error;
    std::shared_ptr<const Mesh> read = DecodeMeshFile(file, &error);
    ASSERT_TRUE(read) << error;
    // Counter-clockwise seen from above: the face looks up.
    for (const glm::vec3& n : read->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    EXPECT_EQ(read->uvs, std::vector<glm::vec2>(3, glm::vec2(0.0f)));
}

// A triangle this large overflows the float cross product of its sides: its smooth normals
// must still be unit and finite, or the mesh written again would be refused for them.
TEST(MeshFileTest, AHugeTriangleStillHasUnitNormals) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1e20f, 0, 0}, {0, 0, 1e20f}};
    m.indices = {0, 1, 2};
    std::string error;
    std::shared_ptr<const Mesh> read = DecodeMeshFile(EncodeMeshFile(m), &error);
    ASSERT_TRUE(read) << error;
    for (const glm::vec3& n : read->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    EXPECT_TRUE(DecodeMeshFile(EncodeMeshFile(*read), &error)) << error;
}

// The name becomes the test's name, and the reason is a part of the message that the reader must
// give.
struct DamagedMeshFile {
    std::string name;
    std::function<void(std::string&)> damage;
    std::string reason;
};

class DamagedMeshFiles : public ::testing::TestWithParam<DamagedMeshFile> {};

// Begins with a sound file, so the one change made to it is the only cause of the refusal. Looking
// for the reason keeps a case from passing because some other check refused the file.
TEST_P(DamagedMeshFiles, AreRefusedWithTheirReason) {
    std::string bytes = EncodeMeshFile(Triangle());
    GetParam().damage(bytes);
    std::string error;
    EXPECT_FALSE(DecodeMeshFile(bytes, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The sound file holds 24 floats and 3 indices after its header, 20 + 27 x 4 = 128 bytes. Claiming
// 4 vertices would need 8 floats more, 160 bytes, so the size no longer fits. The version is the
// last byte of the magic, and a cut to 14 bytes ends inside the index count.
INSTANTIATE_TEST_SUITE_P(
    MeshFile, DamagedMeshFiles,
    ::testing::Values(
        DamagedMeshFile{"Empty", [](std::string& b) { b.clear(); }, "magic"},
        DamagedMeshFile{"OtherVersion", [](std::string& b) { b[7] = 2; }, "version 2"},
        DamagedMeshFile{"CutInItsHeader", [](std::string& b) { b.resize(14); }, "header"},
        DamagedMeshFile{"CutInItsIndices", [](std::string& b) { b.pop_back(); }, "bytes"},
        DamagedMeshFile{"BytesAfterTheEnd", [](std::string& b) { b += "more"; }, "bytes"},
        DamagedMeshFile{"MoreVerticesThanItHolds",
                        [](std::string& b) { PutWord(b, kVertexCountAt, 4); }, "bytes"},
        // Counts whose sizes would wrap a 32-bit sum to the file's size.
        DamagedMeshFile{"CountsPastTheLimits",
                        [](std::string& b) { PutWord(b, kIndexCountAt, 0xfffffffdu); },
                        "more than a mesh may have"},
        DamagedMeshFile{"PartOfATriangle", [](std::string& b) { PutWord(b, kIndexCountAt, 2); },
                        "whole triangles"},
        DamagedMeshFile{"UnknownFlags", [](std::string& b) { PutWord(b, kFlagsAt, 7); },
                        "unknown flags"},
        DamagedMeshFile{"NotANumber",
                        [](std::string& b) {
                            // Four bytes past the first number is the y of the first position. The
                            // size and the counts stay right, so only a look at the value itself
                            // can find it.
                            PutWord(
                                b, kFirstNumberAt + 4,
                                std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()));
                        },
                        "not finite"},
        DamagedMeshFile{"IndexPastTheVertices", [](std::string& b) { PutWord(b, b.size() - 4, 3); },
                        "index 3 is past the 3 positions"}),
    ::testing_support::CaseNameField());

// The asset kind reads either form, and names the file that it cannot read.
class MeshAssetTest : public testing_support::EngineFixture {};

// The same triangle is stored both ways under the one asset kind "mesh", and both must load equal
// to Triangle(). The files and their entries are put in place before Boot.
TEST_F(MeshAssetTest, ReadsTheBinaryFormAndJsonAlike) {
    WriteContentFile("piece.mesh", EncodeMeshFile(Triangle()));
    WriteContentFile("piece.json", R"({"positions": [0, 0, 0, 1, 0, 0, 0, 0, 1],
        "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0], "uvs": [0, 0, 1, 0, 0, 1], "indices": [0, 1, 2]})");
    AddAsset("Binary", "mesh", "piece.mesh");
    AddAsset("Json", "mesh", "piece.json");
    Boot();
    for (const char* key : {"Binary", "Json"}) {
        std::string error;
        std::shared_ptr<const Mesh> mesh = engine().assets().Load<Mesh>(key, &error);
        ASSERT_TRUE(mesh) << key << ": " << error;
        EXPECT_EQ(mesh->positions, Triangle().positions) << key;
        EXPECT_EQ(mesh->normals, Triangle().normals) << key;
        EXPECT_EQ(mesh->uvs, Triangle().uvs) << key;
        EXPECT_EQ(mesh->indices, Triangle().indices) << key;
    }
}

// The file loses its last two bytes, half of its last index. The message must carry both the
// asset's key, which the decoder is not given, and the decoder's own reason.
TEST_F(MeshAssetTest, ADamagedBinaryFileSaysWhichAssetAndWhy) {
    std::string bytes = EncodeMeshFile(Triangle());
    bytes.resize(bytes.size() - 2);
    WriteContentFile("piece.mesh", bytes);
    AddAsset("Piece", "mesh", "piece.mesh");
    Boot();
    std::string error;
    EXPECT_FALSE(engine().assets().Load<Mesh>("Piece", &error));
    EXPECT_NE(error.find("mesh \"Piece\""), std::string::npos) << error;
    EXPECT_NE(error.find("bytes"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
