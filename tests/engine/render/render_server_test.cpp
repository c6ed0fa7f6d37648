// The frame plan that both backends share, seen through the headless backend: camera order,
// culling masks and view culling, batching, lights, the global shader values and the overlay.
#include <gtest/gtest.h>

#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "engine/render/shader_globals.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::EngineFixture;

// Writes small scenes as JSON, runs them a frame at a time and reads the plan the render server
// made. Box and CameraObject describe the objects, BootScene loads them and then adds the server,
// and Frame runs one frame and returns the server's latest plan. That plan is a reference into
// lists the next frame fills again, so a test has to finish with one before it asks for another.
// Most checks count passes, batches and instances; others follow the order in which things are
// drawn.
json Box(const std::string& name, glm::vec3 position, int layer = 0,
         const char* color = "#ff0000") {
    return {{"name", name},
            {"layer", layer},
            {"position", {position.x, position.y, position.z}},
            {"components",
             {{{"type", "MeshFilter"}, {"fields", {{"shape", "Box"}}}},
              {{"type", "MeshRenderer"}, {"fields", {{"color", color}}}}}}};
}

// The mask has one bit per layer: 1u << 5 sees layer 5 alone, and ~0u sees them all. The camera
// stands at z -10 and looks along +z, so a box at z -30 is behind it.
json CameraObject(const std::string& name, float depth, uint32_t mask) {
    return {{"name", name},
            {"tag", "MainCamera"},
            {"position", {0, 0, -10}},
            {"components",
             {{{"type", "Camera"}, {"fields", {{"depth", depth}, {"cullingMask", mask}}}}}}};
}

class RenderServerTest : public EngineFixture {
  protected:
    void BootScene(std::vector<json> objects) {
        AddObjects("s", std::move(objects));
        Boot();
        ASSERT_TRUE(scenes().LoadNow("s"));
        // Given nullptr, the server draws through the headless backend, which is what the overlay
        // test casts the backend to.
        server_ = &engine().AddServer(std::make_unique<RenderServer>(nullptr));
    }
    // Runs a frame on each call, so calling it twice gives two different frames and not the same
    // plan twice.
    const FramePlan& Frame() {
        RunFrames(1);
        return server_->lastFrame();
    }
    RenderServer* server_ = nullptr;
};

TEST_F(RenderServerTest, CamerasDrawInDepthOrderWithTheirOwnLayers) {
    uint32_t ui = 1u << 5;
    // The cameras are listed with depths 0, 2 and 1, so keeping the scene's order would put Ui
    // before World and fail.
    BootScene({CameraObject("Backdrop", 0, ~ui), CameraObject("Ui", 2, ui),
               CameraObject("World", 1, ~ui), Box("a", {0, 0, 0}), Box("b", {1, 0, 0}),
               Box("character", {0, 1, 0}, 5)});
    const FramePlan& plan = Frame();
    ASSERT_EQ(plan.passes.size(), 3u);
    EXPECT_EQ(plan.passes[0].camera->name(), "Backdrop");
    EXPECT_EQ(plan.passes[1].camera->name(), "World");
    EXPECT_EQ(plan.passes[2].camera->name(), "Ui");
    // World leaves out layer 5 and sees boxes a and b; Ui sees nothing but the character on that
    // layer.
    EXPECT_EQ(plan.passes[1].visible, 2);
    EXPECT_EQ(plan.passes[2].visible, 1);
    FindObject("World")->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Frame().passes.size(), 2u);
}

TEST_F(RenderServerTest, SharedMaterialsBatchAndHiddenThingsAreLeftOut) {
    BootScene({CameraObject("Camera", 0, ~0u), Box("a", {0, 0, 0}), Box("b", {2, 0, 0}),
               Box("c", {-2, 0, 0}), Box("behind", {0, 0, -30}), Box("off", {0, 2, 0})});
    FindObject("off")->GetComponent<MeshRenderer>()->SetEnabled(false);
    const CameraPass& pass = Frame().passes.at(0);
    ASSERT_EQ(pass.batches.size(), 1u);
    EXPECT_EQ(pass.batches[0].instances.size(), 3u);
    // Just the box behind the camera counts as culled. The one whose renderer is off is dropped
    // earlier and does not count, or this would be 2.
    EXPECT_EQ(pass.culled, 1);
    // An alpha below 1 moves the box out of the shared batch into a transparent one, which has to
    // come after the solid batch to blend over what is already drawn.
    FindObject("a")->GetComponent<MeshRenderer>()->color = Color{1, 1, 1, 0.5f};
    const CameraPass& blended = Frame().passes.at(0);
    ASSERT_EQ(blended.batches.size(), 2u);
    EXPECT_FALSE(blended.batches[0].transparent);
    EXPECT_TRUE(blended.batches[1].transparent);
}

// Each frame is planned into the last one's lists: nothing of the last frame may stay in them.
TEST_F(RenderServerTest, APlanReusedFrameAfterFrameHoldsOnlyThisFrame) {
    BootScene({CameraObject("Camera", 0, ~0u), Box("a", {0, 0, 0}), Box("b", {2, 0, 0}),
               Box("c", {-2, 0, 0})});
    auto instances = [](const CameraPass& pass) {
        size_t n = 0;
        for (const MeshBatch& b : pass.batches) n += b.instances.size();
        return n;
    };
    // If the lists were filled again without being emptied, the second round would count 6
    // instances and the third 9.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const CameraPass& pass = Frame().passes.at(0);
        EXPECT_EQ(instances(pass), 3u);
        EXPECT_EQ(pass.visible, 3);
    }
    FindObject("c")->GetComponent<MeshRenderer>()->color = Color{1, 1, 1, 0.5f};
    EXPECT_EQ(Frame().passes.at(0).batches.size(), 2u);
    // Going from two batches back to one shows that the transparent batch of the frame before does
    // not linger, not even as an empty one.
    FindObject("c")->SetActive(false);
    const CameraPass& pass = Frame().passes.at(0);
    ASSERT_EQ(pass.batches.size(), 1u);
    EXPECT_EQ(instances(pass), 2u);
}

TEST_F(RenderServerTest, CullingKeepsWhatTheCurveBendsIntoView) {
    BootScene({CameraObject("Camera", 0, ~0u), Box("high", {0, 150, 190})});
    // The global shader values outlive a test, so the strength is set before the first frame and
    // put back to 0 at the end; otherwise other tests would be culled with a bent world.
    Shader::SetGlobalFloat(kCurveStrength, 0.0f);
    EXPECT_EQ(Frame().passes.at(0).visible, 0);
    // The drop is the strength times the distance squared: 0.0016 * 200 * 200 = 64, which brings
    // the box from height 150 down to about 86.
    Shader::SetGlobalFloat(kCurveStrength, 0.0016f);  // lowers it by 64, 200 away: into the view
    const FramePlan& plan = Frame();
    EXPECT_EQ(plan.passes.at(0).visible, 1);
    EXPECT_FLOAT_EQ(plan.curveStrength, 0.0016f);
    Shader::SetGlobalFloat(kCurveStrength, 0.0f);
}

TEST_F(RenderServerTest, SmallFarShapesDrawWithFewerFaces) {
    json near = Box("near", {0, 0, 0});
    json far = Box("far", {0, 0, 30});             // about 20 pixels tall, its box 35 across
    json farthest = Box("farthest", {0, 0, 300});  // about 3
    // Box writes the shape into the fields of its first component, so changing that one value
    // turns all three into spheres.
    for (json* o : {&near, &far, &farthest}) (*o)["components"][0]["fields"]["shape"] = "Sphere";
    // Listed farthest first, so the near-first order of the batches below cannot come from the
    // scene. The three share a material, but differing meshes keep them in separate batches.
    BootScene({CameraObject("Camera", 0, ~0u), farthest, far, near});
    const CameraPass& pass = Frame().passes.at(0);
    ASSERT_EQ(pass.batches.size(), 3u);
    const Mesh* sphere = GetPrimitiveMesh(PrimitiveShape::Sphere).get();
    EXPECT_EQ(pass.batches[0].mesh, sphere);
    EXPECT_EQ(pass.batches[1].mesh, sphere->coarse.get());
    EXPECT_EQ(pass.batches[2].mesh, sphere->coarse->coarse.get());
    EXPECT_LT(sphere->coarse->indices.size(), sphere->indices.size() / 2);
    EXPECT_LT(sphere->coarse->coarse->indices.size(), sphere->coarse->indices.size());
}

TEST_F(RenderServerTest, SolidPiecesDrawNearFirst) {
    // Listed as far, near, middle, which is neither the expected order nor its reverse. Drawing
    // near things first lets the depth test reject what lies behind them.
    BootScene({CameraObject("Camera", 0, ~0u), Box("far", {0, 0, 40}), Box("near", {0, 0, 10}),
               Box("middle", {0, 0, 20})});
    const CameraPass& pass = Frame().passes.at(0);
    ASSERT_EQ(pass.batches.size(), 1u);
    const std::vector<InstanceData>& drawn = pass.batches[0].instances;
    ASSERT_EQ(drawn.size(), 3u);
    // Column 3 of the model matrix holds the translation, so these are the boxes' own z positions
    // and not their distances from the camera.
    EXPECT_FLOAT_EQ(drawn[0].model[3].z, 10.0f);
    EXPECT_FLOAT_EQ(drawn[1].model[3].z, 20.0f);
    EXPECT_FLOAT_EQ(drawn[2].model[3].z, 40.0f);
}

TEST_F(RenderServerTest, AtMostEightPointLightsAndOneSun) {
    std::vector<json> objects = {
        CameraObject("Camera", 0, ~0u),
        {{"name", "Sun"}, {"rotation", {90, 0, 0}}, {"components", {{{"type", "Light"}}}}}};
    for (int i = 0; i < 10; ++i) {
        objects.push_back({{"name", "Point" + std::to_string(i)},
                           {"components", {{{"type", "Light"}, {"fields", {{"type", "Point"}}}}}}});
    }
    BootScene(objects);
    const LightingData& lights = Frame().lights;
    EXPECT_EQ(lights.points.size(), 8u);
    // A light's direction is its forward axis, +z, and turning that 90 degrees about x points it
    // straight down.
    EXPECT_NEAR(lights.sunDirection.y, -1.0f, 1e-5f);
    FindObject("Point0")->GetComponent<Light>()->SetEnabled(false);
    FindObject("Point1")->GetComponent<Light>()->SetEnabled(false);
    FindObject("Point2")->GetComponent<Light>()->SetEnabled(false);
    // Ten lights less three leaves seven, below the limit. The two that had no place before
    // therefore get one now; had the chosen eight been kept, five would remain.
    EXPECT_EQ(Frame().lights.points.size(), 7u);
}

TEST_F(RenderServerTest, TheOverlayIsHandedOverAndEmptiedAsTheNextFrameBegins) {
    BootScene(json::array({CameraObject("Camera", 0, ~0u)}));
    RunFrames(1);
    // Added after a frame has run and drawn by calling Render directly, because the start of
    // another frame would empty the overlay before the quad was seen.
    server_->overlay().AddQuad({0, 0}, {10, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1});  // as the UI does
    server_->Render();
    auto& backend = static_cast<HeadlessRenderBackend&>(server_->backend());
    EXPECT_EQ(backend.lastOverlayBatches(), 1);
    EXPECT_EQ(server_->lastOverlayQuads(), 1u);
    EXPECT_FALSE(server_->overlay().batches().empty());  // what was drawn stays readable
    RunFrames(1);
    EXPECT_EQ(backend.lastOverlayBatches(), 0);
    EXPECT_TRUE(server_->overlay().batches().empty());
}

TEST_F(RenderServerTest, DestroyedRenderersLeaveTheFrame) {
    BootScene({CameraObject("Camera", 0, ~0u), Box("a", {0, 0, 0})});
    EXPECT_EQ(Frame().passes.at(0).visible, 1);
    Destroy(FindObject("a"));
    // This frame lets the destruction go through, and the plan checked below belongs to the frame
    // after it.
    RunFrames(1);
    EXPECT_EQ(Frame().passes.at(0).visible, 0);
}

}  // namespace
}  // namespace engine
