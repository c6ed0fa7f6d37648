// Merging placed meshes: the vertices land where the pieces stood, a mirrored piece still faces
// out, and no combined mesh passes its vertex limit.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_combine.h"

namespace engine {
namespace {

// Checks CombineMeshes on copies of the primitive box, whose sides reach 0.5 from its centre. The
// first test places one box by a shift and one by a mirroring scale, with a null piece between
// them that must be passed over, then examines the merged triangles one by one. The second counts
// how pieces are shared out among meshes under several vertex limits. Both ask IsValid as well, so
// that the indices are checked along with the positions.
TEST(CombineMeshes, MovesEachPieceToItsPlaceAndKeepsMirroredOnesFacingOut) {
    std::shared_ptr<const Mesh> box = GetPrimitiveMesh(PrimitiveShape::Box);
    glm::mat4 moved = glm::translate(glm::mat4(1.0f), {10, 0, 0});
    glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), {-10, 0, 0}), {-2, 1, 1});
    std::vector<PlacedMesh> pieces{{box.get(), moved}, {nullptr, moved}, {box.get(), mirrored}};
    std::vector<std::shared_ptr<Mesh>> meshes = CombineMeshes(pieces);
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh& m = *meshes[0];
    std::string error;
    ASSERT_TRUE(m.IsValid(&error)) << error;
    EXPECT_EQ(m.positions.size(), 2 * box->positions.size());
    EXPECT_EQ(m.indices.size(), 2 * box->indices.size());
    // The mirrored box is scaled before it is moved: 0.5 x 2 = 1 to each side of -10, so it ends
    // at -11.
    EXPECT_FLOAT_EQ(m.bounds.min.x, -11.0f);
    EXPECT_FLOAT_EQ(m.bounds.max.x, 10.5f);
    // As the primitives are wound: seen from outside counter-clockwise, in a left-handed world.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        glm::vec3 a = m.positions[m.indices[t]];
        glm::vec3 b = m.positions[m.indices[t + 1]];
        glm::vec3 c = m.positions[m.indices[t + 2]];
        glm::vec3 n = m.normals[m.indices[t]];
        glm::vec3 centre(a.x < 0 ? -10.0f : 10.0f, 0.0f, 0.0f);
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << t / 3;
        // Mirroring turns a triangle's winding round, so the merge has to swap it back; normals
        // alone could be right while the face is seen from behind.
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3;
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    }
}

TEST(CombineMeshes, SplitsBetweenPiecesToStayWithinTheVertexLimit) {
    std::shared_ptr<const Mesh> box = GetPrimitiveMesh(PrimitiveShape::Box);
    size_t perBox = box->positions.size();
    struct Case {
        size_t pieces;
        size_t limit;
        std::vector<size_t> boxesPerMesh;
    };
    // A piece is not split: room for two boxes and one vertex more still takes two.
    const Case cases[] = {{5, 2 * perBox, {2, 2, 1}},
                          {4, 2 * perBox + 1, {2, 2}},
                          {3, perBox - 1, {1, 1, 1}},  // a piece over the limit alone
                          {0, perBox, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        std::vector<PlacedMesh> pieces(c.pieces, PlacedMesh{box.get(), glm::mat4(1.0f)});
        std::vector<std::shared_ptr<Mesh>> meshes = CombineMeshes(pieces, c.limit);
        ASSERT_EQ(meshes.size(), c.boxesPerMesh.size());
        for (size_t i = 0; i < meshes.size(); ++i) {
            EXPECT_EQ(meshes[i]->positions.size(), c.boxesPerMesh[i] * perBox);
            EXPECT_TRUE(meshes[i]->IsValid(nullptr));
        }
    }
}

}  // namespace
}  // namespace engine
