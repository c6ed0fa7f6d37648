// Particle systems and trails: emission over a play, bursts, the particle cap, game time
// (a paused game freezes them), trails that age out and clear, and what the camera is handed.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/render/render_server.h"
#include "engine/render/trail_renderer.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

class EffectsTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AddScene("empty", {{"objects", nlohmann::json::array()}});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("empty"));
        // The engine takes ownership of the server; server_ only borrows it, to read the last
        // frame.
        server_ = &engine().AddServer(std::make_unique<RenderServer>(nullptr));
    }
    // Makes an object with one component of type T. The position is set before the component is
    // added, so the component begins life in the right place. The type name is just a label and
    // varies between compilers.
    template <class T>
    T& Make(glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* o = CreateObject(std::string(typeid(T).name()));
        o->transform().SetPosition(position);
        return *o->AddComponent<T>();
    }
    RenderServer* server_ = nullptr;
};

TEST_F(EffectsTest, AOneShotSystemEmitsForItsDurationThenRunsOut) {
    auto& p = Make<ParticleSystem>();
    p.duration = 1.0f;
    p.emissionRate = 20.0f;
    p.startLifetime = 0.5f;
    // 60 steps of 0.02 s make 1.2 s, so emission ended 0.2 s ago. With a life of 0.5 s, only
    // particles made after about 0.7 s remain: roughly six, within the limit of ten.
    for (int i = 0; i < 60; ++i) p.Simulate(0.02f);  // past the second: 20 particles made
    EXPECT_FALSE(p.isEmitting());
    EXPECT_GT(p.particleCount(), 0);
    EXPECT_LE(p.particleCount(), 10);  // only the last half second's still live
    // Another 0.6 s outlasts the longest remaining life. The system stops playing once its last
    // particle has gone, not when emission ends.
    for (int i = 0; i < 30; ++i) p.Simulate(0.02f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(EffectsTest, LoopingGoesOnUntilStoppedAndBurstsRespectTheCap) {
    auto& p = Make<ParticleSystem>();
    p.looping = true;
    p.emissionRate = 100.0f;
    p.startLifetime = 10.0f;
    p.maxParticles = 30;
    // Five seconds at 100 per second would make 500 particles, and none dies within its ten-second
    // life. The cap alone holds the count at 30.
    for (int i = 0; i < 100; ++i) p.Simulate(0.05f);
    EXPECT_TRUE(p.isEmitting());
    EXPECT_EQ(p.particleCount(), 30);
    // Stop ends emission and Clear removes the living particles, so the burst of 50 starts from
    // zero and is cut to 30. The system then counts as playing because particles are alive,
    // although it isn't emitting.
    p.Stop();
    p.Clear();
    p.Emit(50);
    EXPECT_EQ(p.particleCount(), 30);
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(EffectsTest, AnEffectSwitchedOffAndOnStartsOver) {
    auto& p = Make<ParticleSystem>();
    EXPECT_TRUE(p.isEmitting());  // plays on awake
    p.Emit(5);
    // Deactivating the object discards its particles at once, so none reappear when it is switched
    // on again.
    p.gameObject().SetActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
    p.gameObject().SetActive(true);
    EXPECT_TRUE(p.isEmitting());
    // The flag is consulted at every activation, not just the first, so turning it off now decides
    // what the next switch-on does.
    p.playOnAwake = false;
    p.gameObject().SetActive(false);
    p.gameObject().SetActive(true);
    EXPECT_FALSE(p.isEmitting());
}

// Runs whole engine frames instead of calling Simulate, because the time scale reaches effects
// through the frame loop. An equal count means nothing was emitted and nothing expired.
TEST_F(EffectsTest, APausedGameFreezesEffects) {
    auto& p = Make<ParticleSystem>();
    p.looping = true;
    p.emissionRate = 50.0f;
    RunFrames(10);
    int before = p.particleCount();
    EXPECT_GT(before, 0);
    engine().time().SetTimeScale(0.0f);
    RunFrames(10);
    EXPECT_EQ(p.particleCount(), before);
}

TEST_F(EffectsTest, TrailsKeepTheirLastSecondsAndClear) {
    auto& trail = Make<TrailRenderer>();
    trail.time = 0.1f;
    trail.minVertexDistance = 0.5f;
    Transform& t = trail.transform();
    for (float z : {0.0f, 0.2f, 1.0f, 2.0f}) {  // 0.2 is too close to 0 for a new point
        t.SetPosition({0, 0, z});
        trail.Advance(0.02f);
    }
    ASSERT_EQ(trail.positionCount(), 3);
    EXPECT_EQ(trail.GetPosition(2), glm::vec3(0, 0, 2));
    // Without this the two steps below could add points of their own, and the count would no
    // longer show ageing alone.
    trail.emitting = false;
    // The points at z = 0, 1 and 2 are 0.06, 0.02 and 0 s old here. Another 0.09 s makes them
    // 0.15, 0.11 and 0.09, so only the last is still under 0.1.
    trail.Advance(0.045f);
    trail.Advance(0.045f);
    EXPECT_EQ(trail.positionCount(), 1);  // points older than 0.1 s are gone
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(EffectsTest, TheCameraGetsBillboardsAndRibbonsOfItsLayersOnly) {
    GameObject* cam = CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    // Clears bit 5 of the mask, so this camera skips layer 5, where the hidden system is placed.
    cam->AddComponent<Camera>()->cullingMask = ~(1u << 5);
    auto& sparks = Make<ParticleSystem>();
    sparks.blend = EffectBlend::Additive;
    sparks.Emit(4);
    auto& hidden = Make<ParticleSystem>();
    hidden.gameObject().SetLayer(5);
    hidden.Emit(7);
    auto& trail = Make<TrailRenderer>();
    trail.minVertexDistance = 0.0f;
    for (float x : {0.0f, 1.0f, 2.0f}) {
        trail.transform().SetPosition({x, 0, 0});
        // A step of zero seconds adds a point without ageing the others, so all three survive
        // until the frame is drawn.
        trail.Advance(0.0f);
    }
    // Keeps the frame below from adding a fourth point, which would change the index count.
    trail.emitting = false;
    engine().time().SetTimeScale(0.0f);  // nothing ages or moves while we look
    RunFrames(1);
    const CameraPass& pass = server_->lastFrame().passes.at(0);
    // Two batches for three effects: the system on layer 5 is left out. The ribbon is expected
    // first, although its trail was made last.
    ASSERT_EQ(pass.effects.size(), 2u);
    const EffectBatch& ribbon = pass.effects[0];
    const EffectBatch& billboards = pass.effects[1];
    EXPECT_FALSE(ribbon.round);
    // Three points give two segments, each of two triangles with three indices: 12 in all.
    EXPECT_EQ(ribbon.indices.size(), 2u * 2u * 3u);
    EXPECT_TRUE(billboards.round);
    EXPECT_EQ(billboards.blend, EffectBlend::Additive);
    // Four particles with four corners each give 16 vertices. The count is exact because the
    // stopped clock keeps the system from emitting more on its own.
    EXPECT_EQ(billboards.vertices.size(), 4u * 4u);
    // Billboards face the camera: a quad's corners share their depth along the view.
    glm::vec3 forward = cam->transform().forward();
    EXPECT_NEAR(
        glm::dot(billboards.vertices[0].position - billboards.vertices[2].position, forward), 0.0f,
        1e-5f);
}

}  // namespace
}  // namespace engine
