// MeshCombiner: the static pieces under a course draw as a few combined meshes, the same
// triangles in the same looks; what can move, hide or be destroyed is left alone; a material
// slot can still be swapped; and no combined mesh passes 65535 vertices.
#include <gtest/gtest.h>

#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "game/util/MeshCombiner.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// Describes a 2 by 1 by 6 box in the form the scene loader reads. The colour sits on the renderer,
// so pieces given the same string can share a look.
json Piece(const std::string& name, glm::vec3 at, const char* colour,
           const json& more = json::object()) {
    json o = {{"name", name},
              {"position", {at.x, at.y, at.z}},
              {"scale", {2, 1, 6}},
              {"components",
               {{{"type", "MeshFilter"}, {"fields", {{"shape", "Box"}}}},
                {{"type", "MeshRenderer"}, {"fields", {{"color", colour}}}}}}};
    // The update replaces whole top-level keys. A caller may add a tag or an active flag this way,
    // but passing "components" would drop the mesh filter and renderer set above.
    o.update(more);
    return o;
}

// Builds seven boxes, of which one is inactive. The flag adds only the combiner component, so the
// two versions hold the same pieces and their frames can be compared.
json Course(bool combine) {
    // The box itself is plain; it is the Rotate on its parent that makes it move, so the combiner
    // has to look above a piece and not just at it.
    json spinner = {{"name", "Spinner"},
                    {"position", {3, 0, 4}},
                    {"components", {{{"type", "Rotate"}}}},
                    {"children", {Piece("Look", {0, 0, 0}, "#7b5e4e")}}};
    json road = {{"name", "Road"},
                 {"position", {0, -0.5f, 4}},
                 {"components", {{{"type", "BoxCollider"}}}},
                 {"children",
                  {Piece("Look", {0, 0, 0}, "#7b5e4e"), Piece("Edge", {-1, 0.5f, 0}, "#ffe0b0"),
                   Piece("Edge", {1, 0.5f, 0}, "#ffe0b0")}}};
    json course = {{"name", "Course"},
                   {"children",
                    {road, Piece("Far", {0, 0, 100}, "#7b5e4e"), spinner,
                     Piece("Smashable", {-3, 0, 8}, "#7b5e4e", {{"tag", "Destructible"}}),
                     Piece("Hidden", {0, 2, 10}, "#7b5e4e", {{"active", false}})}}};
    if (combine) course["components"] = {{{"type", "MeshCombiner"}}};
    return course;
}

// A batch draws its mesh once for each instance, so the triangles of one mesh are multiplied by
// the instance count. A box counts 12, whether it is drawn alone, instanced or merged.
size_t Triangles(const engine::CameraPass& pass) {
    size_t count = 0;
    for (const engine::MeshBatch& b : pass.batches)
        count += b.mesh->indices.size() / 3 * b.instances.size();
    return count;
}

class MeshCombinerTest : public engine::testing_support::EngineFixture {
  protected:
    // Hides the fixture's own Boot and adds a camera, without which there would be no pass to
    // read. The returned plan belongs to the render server, so the reference is good only while
    // that engine lives; copy it to keep it longer.
    const engine::FramePlan& Boot(std::vector<json> objects) {
        objects.push_back(
            {{"name", "Camera"},
             {"position", {0, 4, -20}},
             {"components", {{{"type", "Camera"}, {"fields", {{"farClipPlane", 500}}}}}}});
        AddObjects("course", std::move(objects));
        EngineFixture::Boot();
        EXPECT_TRUE(scenes().LoadNow("course"));
        server_ = &engine().AddServer(std::make_unique<engine::RenderServer>(nullptr));
        RunFrames(1);
        return server_->lastFrame();
    }
    MeshCombiner* Combiner() { return engine::FindObjectsOfType<MeshCombiner>().at(0); }
    engine::RenderServer* server_ = nullptr;
};

TEST_F(MeshCombinerTest, DrawsTheSameTrianglesInFewerInstancesLeavingWhatCanChange) {
    // Taken by value, since the reset below destroys the engine and the server that owns the plan.
    // The second plan can stay a reference because its engine lives to the end of the test.
    engine::FramePlan plain = Boot({Course(false)});
    ASSERT_EQ(plain.passes.size(), 1u);
    engine_.reset();
    const engine::CameraPass& pass = Boot({Course(true)}).passes.at(0);

    MeshCombiner* combiner = Combiner();
    EXPECT_EQ(combiner->piecesCombined(), 4);  // the road's three and the far one
    // Road brown near and far (cells of 40 centred on the axes), edge cream near.
    EXPECT_EQ(combiner->combinedRenderers().size(), 3u);
    // The plain course shows six boxes: three of the road, the far one, the spinner's and the
    // smashable one. Four of them give way to three merged meshes, so 6 - 4 + 3 = 5 remain.
    EXPECT_EQ(pass.visible, plain.passes[0].visible - 4 + 3);
    EXPECT_EQ(Triangles(pass), Triangles(plain.passes[0]));
    for (const char* left : {"Course/Spinner/Look", "Course/Smashable"}) {
        engine::GameObject* piece = engine::FindObject(left);
        ASSERT_NE(piece, nullptr) << left;
        EXPECT_TRUE(piece->GetComponent<engine::MeshRenderer>()->enabled()) << left;
    }
    // A merged piece keeps its object but has its renderer switched off; left on, it would be
    // drawn a second time on top of the combined mesh.
    EXPECT_FALSE(
        engine::FindObject("Course/Road/Look")->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(MeshCombinerTest, ASwappedMaterialSlotDressesEveryPieceItMerged) {
    Boot({Course(true)});
    auto asphalt = std::make_shared<engine::Material>();
    asphalt->name = "Asphalt";
    // The source renderer is disabled by now but still holds its colour, which is how the test
    // picks out the merged meshes made from the brown pieces.
    engine::Color brown =
        engine::FindObject("Course/Road/Look")->GetComponent<engine::MeshRenderer>()->color;
    // Brown has two merged meshes, one for each cell, so the swap must go through all the
    // renderers and not stop at the first match.
    for (const auto& handle : Combiner()->combinedRenderers()) {
        if (handle->color == brown) handle->SetMaterial(asphalt);
    }
    // The plan read so far was made before the swap; another frame is needed for the new material
    // to reach the batches.
    RunFrames(1);
    size_t asphaltTriangles = 0, otherTriangles = 0;
    // Materials are compared by address, so a batch counts as asphalt only if it uses this very
    // object. The two sums, 24 and 48, add up to the 72 triangles of the six visible boxes.
    for (const engine::MeshBatch& b : server_->lastFrame().passes.at(0).batches) {
        size_t triangles = b.mesh->indices.size() / 3 * b.instances.size();
        (b.material == asphalt.get() ? asphaltTriangles : otherTriangles) += triangles;
    }
    EXPECT_EQ(asphaltTriangles, 2u * 12u);  // the road's look and the far piece
    EXPECT_EQ(otherTriangles, 4u * 12u);    // both edges, the spinner and the smashable piece
}

TEST_F(MeshCombinerTest, WarnsAndSplitsWhenOneMaterialPassesTheVertexLimit) {
    // The grid is 50 by 56 units, wider than one cell of 40. A cell size of 0 keeps it from being
    // divided by place, so all the boxes of this colour fall into one group and reach the limit.
    json course = {{"name", "Course"},
                   {"components", {{{"type", "MeshCombiner"}, {"fields", {{"cellSize", 0}}}}}},
                   {"children", json::array()}};
    constexpr int kRows = 56, kColumns = 50;
    constexpr int kPieces = kRows * kColumns;  // 24 vertices a box: 67,200 in all
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            course["children"].push_back(Piece(
                "Block", {static_cast<float>(column), 0, static_cast<float>(row)}, "#808080"));
    Boot({course});
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "more than 65535"));
    size_t vertices = 0;
    // A mesh can take at most 2,730 whole boxes, or 65,520 vertices, so at least 70 of the 2,800
    // must go into a second one.
    ASSERT_EQ(Combiner()->combinedRenderers().size(), 2u);
    for (const auto& handle : Combiner()->combinedRenderers()) {
        const engine::Mesh* mesh = handle->GetComponent<engine::MeshFilter>()->sharedMesh();
        EXPECT_LE(mesh->positions.size(), 65535u);
        vertices += mesh->positions.size();
    }
    // The total shows that the split neither loses a box nor puts one into both meshes.
    EXPECT_EQ(vertices, kPieces * 24u);
}

}  // namespace
}  // namespace game
