// The procedural meshes: whole, of the sizes the content expects, and wound so that the faces
// the camera sees from outside are the ones the renderer keeps.
#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace engine {
namespace {

struct ShapeCase {
    PrimitiveShape shape;
    glm::vec3 min;
    glm::vec3 max;
};

class PrimitiveMeshes : public testing::TestWithParam<ShapeCase> {};

// Convex shapes around the origin: every normal points away from the centre, and in a
// left-handed world a face seen counter-clockwise has its cross product pointing in.
void ExpectWholeAndFacingOut(const Mesh& mesh) {
    std::string error;
    ASSERT_TRUE(mesh.IsValid(&error)) << error;
    ASSERT_FALSE(mesh.indices.empty());
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        glm::vec3 a = mesh.positions[mesh.indices[t]];
        glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
        glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
        glm::vec3 n = mesh.normals[mesh.indices[t]];
        EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f), -1e-5f) << "triangle " << t / 3;
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3;
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
}

TEST_P(PrimitiveMeshes, AreWholeSizedAndFaceOutwards) {
    const ShapeCase& c = GetParam();
    std::shared_ptr<const Mesh> mesh = GetPrimitiveMesh(c.shape);
    ASSERT_TRUE(mesh);
    ExpectWholeAndFacingOut(*mesh);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->bounds.min[k], c.min[k], 1e-4f);
        EXPECT_NEAR(mesh->bounds.max[k], c.max[k], 1e-4f);
    }
    if (!mesh->coarse) return;
    ExpectWholeAndFacingOut(*mesh->coarse);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(mesh->coarse->bounds.min[k], c.min[k] - 1e-4f);
        EXPECT_LE(mesh->coarse->bounds.max[k], c.max[k] + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshes,
    testing::Values(ShapeCase{PrimitiveShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    ShapeCase{PrimitiveShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    ShapeCase{PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                    ShapeCase{PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                    ShapeCase{PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}},
                    ShapeCase{PrimitiveShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}),
    [](const testing::TestParamInfo<ShapeCase>& p) -> std::string {
        switch (p.param.shape) {
            case PrimitiveShape::None:
                return "None";
            case PrimitiveShape::Box:
                return "Box";
            case PrimitiveShape::Sphere:
                return "Sphere";
            case PrimitiveShape::Cylinder:
                return "Cylinder";
            case PrimitiveShape::Capsule:
                return "Capsule";
            case PrimitiveShape::Plane:
                return "Plane";
            case PrimitiveShape::Cone:
                return "Cone";
        }
        return "Unknown";
    });

// Every triangle costs the software rasteriser its set-up: a flat cap of n corners takes n - 2.
TEST(MeshBudget, CapsTakeTwoTrianglesFewerThanTheirCorners) {
    EXPECT_EQ(MakeCylinder(0.5f, 2.0f, 6).indices.size() / 3, 6u * 2 + 2 * 4);
    EXPECT_EQ(MakeCone(0.5f, 1.0f, 6).indices.size() / 3, 6u + 4);
    ExpectWholeAndFacingOut(MakeCylinder(0.5f, 2.0f, 3));
}

TEST(MeshValidity, CatchesIndicesPastTheEndAndBrokenTriangles) {
    Mesh mesh = MakeBox(glm::vec3(1.0f));
    std::string error;
    mesh.indices.push_back(0);
    EXPECT_FALSE(mesh.IsValid(&error));
    EXPECT_NE(error.find("whole triangles"), std::string::npos) << error;
    mesh.indices.push_back(1);
    mesh.indices.push_back(static_cast<uint32_t>(mesh.positions.size()));
    EXPECT_FALSE(mesh.IsValid(&error));
    EXPECT_NE(error.find("past the"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
