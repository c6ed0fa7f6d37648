// Models, meshes and materials read from content: what a good file gives, and the one clear
// reason a bad one gives instead of a half-made asset.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/model.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderers.h"
#include "support/case_names.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::EngineFixture;

// Writes assets and scenes as JSON files into a content folder, boots an engine on them and checks
// what loading gives back. AddAsset and AddSceneFile write a file and note it in a list, and
// BootWithAssets turns both lists into the manifest, so whatever a test adds has to come before
// that call. Good content is compared with values worked out by hand. Bad content must give no
// asset and an error that names the cause.
class RenderAssetsTest : public EngineFixture {
  protected:
    // Reads in binary so that the byte count is the file's own; the lazy picture test cuts a PNG
    // in half by it.
    static std::string ReadContent(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The key doubles as the file name, so two assets with the same key in one test would
    // overwrite each other's file.
    void AddAsset(const std::string& key, const std::string& kind, const json& doc) {
        std::string file = "assets/" + key + ".json";
        WriteContentFile(file, doc.dump());
        assets_.push_back({{"key", key}, {"kind", kind}, {"file", file}});
    }
    void AddSceneFile(const std::string& name, const json& doc) {
        WriteContentFile("scenes/" + name + ".json", doc.dump());
        sceneList_.push_back({{"name", name}, {"file", "scenes/" + name + ".json"}});
    }
    // Content loading has to succeed even when an asset is broken, because the tests of bad models
    // expect the error from Load and not from here. A failed ASSERT leaves this helper but not the
    // test that called it.
    void BootWithAssets() {
        WriteContentFile("manifest.json", json{{"scenes", sceneList_}, {"assets", assets_}}.dump());
        engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
        std::string error;
        ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    }
    // Both start as empty arrays, since a default json is null: a test without scenes then writes
    // "scenes": [] into the manifest and not null.
    json assets_ = json::array();
    json sceneList_ = json::array();
};

TEST_F(RenderAssetsTest, AModelGathersItsPartsWithTheirMeshesPlacesAndMaterials) {
    AddAsset("Paint", "material",
             {{"color", "#3366ff"}, {"emission", {0.1, 0.1, 0.1}}, {"blinks", true}});
    AddAsset("Wedge", "mesh", {{"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"indices", {0, 2, 1}}});
    // The three parts take the three ways to name a mesh: a primitive by its name, a shape with
    // its own measures, and a mesh asset. The materials likewise come from an asset, from inline
    // fields, or are left out.
    AddAsset("Cart", "model",
             {{"parts",
               {{{"name", "deck"},
                 {"mesh", "Box"},
                 {"position", {0, 1, 0}},
                 {"scale", {2, 1, 4}},
                 {"material", {{"asset", "Paint"}}}},
                {{"mesh", {{"shape", "Cylinder"}, {"radius", 0.25}, {"segments", 6}}},
                 {"rotation", {0, 0, 90}},
                 {"material", {{"color", json::array({1, 0, 0})}}}},
                {{"mesh", {{"asset", "Wedge"}}}}}}});
    BootWithAssets();
    std::string error;
    auto model = engine().assets().Load<Model>("Cart", &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->parts.size(), 3u);
    EXPECT_EQ(model->name, "Cart");
    const ModelPart& deck = model->parts[0];
    // The pointers are equal, so a primitive asked for by name is the shared mesh and not a copy
    // made for this model.
    EXPECT_EQ(deck.mesh, GetPrimitiveMesh(PrimitiveShape::Box));
    EXPECT_TRUE(deck.material->blinks);
    EXPECT_FLOAT_EQ(deck.material->color.b, 1.0f);
    // The box corner (0.5, 0.5, 0.5) is scaled by (2, 1, 4) to (1, 0.5, 2) first and then moved up
    // by 1. Moving before scaling would give the same here on y, as its scale is 1, but the x and
    // z values do pin the scale.
    EXPECT_EQ(glm::vec3(deck.localMatrix * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)),
              glm::vec3(1, 1.5f, 2));
    EXPECT_EQ(model->parts[1].mesh->positions.size() % 3, 0u);
    EXPECT_FLOAT_EQ(model->parts[1].material->color.g, 0.0f);
    // The file gives no normals. Indices 0, 2, 1 make the edges (0, 1, 0) and (1, 0, 0), whose
    // cross product is (0, 0, -1); the normal is its opposite, as the left-handed world wants it.
    EXPECT_EQ(model->parts[2].mesh->normals.at(0), glm::vec3(0, 0, 1));  // from the winding
    // The deck sets both limits: its top is at 1 + 0.5 on y, and its left side at half of its
    // width of 2. The bounds therefore take in the place and scale of the parts, not just their
    // meshes.
    EXPECT_FLOAT_EQ(model->bounds.max.y, 1.5f);
    EXPECT_FLOAT_EQ(model->bounds.min.x, -1.0f);
}

struct BadModel {
    const char* name;
    json doc;
    std::string says;
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base with it.
class BadModels : public RenderAssetsTest, public testing::WithParamInterface<BadModel> {};

TEST_P(BadModels, FailWithAReason) {
    AddAsset("Broken", "model", GetParam().doc);
    BootWithAssets();
    std::string error;
    EXPECT_FALSE(engine().assets().Load<Model>("Broken", &error));
    // The message has to hold both the cause and the key of the model, so that the reader of a log
    // knows which asset to open.
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
}

// Each "says" is a piece of the expected message, not the whole of it. The large numbers fail in
// different ways: 2.1e32 fits a float but its square, about 4.4e64, does not, while 1e39 and
// -1e300 are past the float limit of about 3.4e38 from the start. In the index case there is one
// vertex, so index 1 is already past the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadModels,
    testing::Values(
        BadModel{"NoParts", json::object(), "at least one part"},
        BadModel{"UnknownPrimitive",
                 {{"parts", {{{"mesh", "Teapot"}}}}},
                 "no primitive mesh is called \"Teapot\""},
        BadModel{"PartWithoutMesh", {{"parts", {{{"position", {0, 0, 0}}}}}}, "needs a \"mesh\""},
        BadModel{"UnknownPartKey",
                 {{"parts", {{{"mesh", "Box"}, {"colour", "#fff"}}}}},
                 "unknown key \"colour\""},
        BadModel{"MissingMeshAsset", {{"parts", {{{"mesh", {{"asset", "Nothing"}}}}}}}, "Nothing"},
        BadModel{"IndexPastTheVertices",
                 {{"parts", {{{"mesh", {{"positions", {0, 0, 0}}, {"indices", {0, 1, 2}}}}}}}},
                 "past the"},
        BadModel{"UnknownMaterialKey",
                 {{"parts", {{{"mesh", "Box"}, {"material", {{"color", "red"}}}}}}},
                 "color"},
        BadModel{"NegativeRadius",
                 {{"parts", {{{"mesh", {{"shape", "Sphere"}, {"radius", -1}}}}}}},
                 "positive"},
        // The side's cross products would overflow to NaN normals.
        BadModel{"RadiusPastAMillion",
                 {{"parts", {{{"mesh", {{"shape", "Cylinder"}, {"radius", 2.1e32}}}}}}},
                 "at most 1e6"},
        // Past the float range a number would read as infinite.
        BadModel{"SizePastTheFloats",
                 {{"parts", {{{"mesh", {{"shape", "Box"}, {"size", {1, 1e39, 1}}}}}}}},
                 "at most 1e6"},
        BadModel{
            "PositionPastTheFloats",
            {{"parts",
              {{{"mesh",
                 {{"positions", {0, 0, 0, -1e300, 0, 0, 0, 1, 0}}, {"indices", {0, 1, 2}}}}}}}},
            "\"positions\" holds a number past the float range"}),
    ::testing_support::CaseNameField());

TEST_F(RenderAssetsTest, ADamagedFileSaysWhichFile) {
    // Written by hand and not through AddAsset, which dumps a json value and so cannot produce a
    // file that is cut short.
    WriteContentFile("assets/Bad.json", "{\"parts\": [");
    assets_.push_back({{"key", "Bad"}, {"kind", "model"}, {"file", "assets/Bad.json"}});
    BootWithAssets();
    std::string error;
    EXPECT_FALSE(engine().assets().Load<Model>("Bad", &error));
    EXPECT_NE(error.find("Bad.json: is not valid JSON"), std::string::npos) << error;
}

TEST_F(RenderAssetsTest, SceneFilesNameMeshesAndModelsOfTheContent) {
    AddAsset("Cart", "model", {{"parts", {{{"mesh", "Cone"}}}}});
    AddSceneFile("s",
                 {{"objects",
                   {{{"name", "cart"},
                     {"components",
                      {{{"type", "ModelRenderer"}, {"fields", {{"model", {{"asset", "Cart"}}}}}}}}},
                    {{"name", "ball"},
                     {"components",
                      {{{"type", "MeshFilter"}, {"fields", {{"shape", "Sphere"}}}},
                       {{"type", "MeshRenderer"}}}}}}}});
    BootWithAssets();
    ASSERT_TRUE(scenes().LoadNow("s"));
    EXPECT_EQ(FindObject("cart")->GetComponent<ModelRenderer>()->sharedModel()->parts.size(), 1u);
    // The filter names the shape and ends up with the very mesh that GetPrimitiveMesh hands out,
    // so objects of the same shape can share it.
    EXPECT_EQ(FindObject("ball")->GetComponent<MeshFilter>()->sharedMesh(),
              GetPrimitiveMesh(PrimitiveShape::Sphere).get());
}

// A picture read lazily has its size at once and its pixels when first asked for, the same as
// read at once, and again after the renderer let go of them; one damaged past its header reads
// as no pixels, said once in the log.
TEST_F(RenderAssetsTest, APictureReadLazilyDecodesAtItsFirstUse) {
    std::filesystem::path png = std::filesystem::path(GRIMBLE_CONTENT_DIR) / "ui" / "icons.png";
    std::string error;
    std::shared_ptr<const Image> now = LoadImageFile(png, &error);
    std::shared_ptr<const Image> later = LoadImageFileLazily(png, &error);
    ASSERT_TRUE(now && later) << error;
    EXPECT_EQ(later->width, now->width);
    EXPECT_EQ(later->height, now->height);
    // The size is known while the pixel buffer is still empty, which shows that nothing was
    // decoded yet. This check has to come before the first call of Pixels.
    EXPECT_TRUE(later->rgba.empty());
    EXPECT_EQ(later->Pixels(), now->rgba);
    // The same address twice means that the second call returns the kept buffer and does not
    // decode into a new one.
    EXPECT_EQ(&later->Pixels(), &later->Pixels());
    later->ReleasePixels();  // as the renderer does once the GPU has them
    EXPECT_EQ(later->Pixels(), now->rgba);

    std::string bytes = ReadContent(png);
    // Half of the file still holds the PNG header, so the size can be read and loading succeeds;
    // the missing pixel data shows up later. The other file has no header at all and fails
    // straight away.
    WriteContentFile("cut.png", bytes.substr(0, bytes.size() / 2));
    WriteContentFile("none.png", "not a picture");
    // Emptied here so that the count below covers the damaged picture alone.
    log_.Clear();
    std::shared_ptr<const Image> cut = LoadImageFileLazily(content_ / "cut.png", &error);
    ASSERT_TRUE(cut) << error;
    EXPECT_TRUE(cut->Pixels().empty());
    // Asked a second time on purpose: the failure is remembered, so the log still holds one error
    // and not two.
    EXPECT_TRUE(cut->Pixels().empty());
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "cut.png"));
    EXPECT_FALSE(LoadImageFileLazily(content_ / "none.png", &error));
    EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
