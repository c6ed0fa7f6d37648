// The virtual-camera rig: where each body puts the camera, the automatic dolly, damping, and
// bodies exchanged at run time or made from a scene file.
#include <gtest/gtest.h>

#include "engine/render/camera_rig.h"
#include "support/glm_expect.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using nlohmann::json;

class CameraRigTest : public testing_support::EngineFixture {
  protected:
    // The path is an L: ten units along z, then ten along x. Path positions count waypoints, so
    // 0.5 is the middle of the first leg and 1.9 is nine tenths along the second. The objects are
    // looked up after loading, because the scene creates them.
    void SetUp() override {
        EngineFixture::SetUp();
        AddScene("rig",
                 {{"objects",
                   {{{"name", "Path"},
                     {"id", "path"},
                     {"components",
                      {{{"type", "DollyPath"},
                        {"id", "track"},
                        {"fields", {{"waypoints", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}}}}}}}},
                    {{"name", "Player"}, {"id", "player"}, {"position", {1, 0, 5}}},
                    {{"name", "Rig"},
                     {"components",
                      {{{"type", "VirtualCamera"},
                        {"fields",
                         {{"follow", {{"ref", "player"}}},
                          {"lookAt", {{"ref", "player"}}},
                          {"body", "TrackedDolly"},
                          {"dollyPath", {{"ref", "track"}}},
                          {"pathOffset", {2, 1, 0}},
                          {"dollyYDamping", 0.5},
                          {"autoDolly", {{"enabled", true}, {"positionOffset", 0.0}}}}}}}}}}}});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("rig"));
        rig_ = FindObject("Rig")->GetComponent<VirtualCamera>();
        player_ = FindObject("Player");
    }
    VirtualCamera* rig_ = nullptr;
    GameObject* player_ = nullptr;
};

using ::testing_support::ExpectNear;

// The player at (1, 0, 5) is nearest to the path at z = 5, which is position 0.5. The offset (2,
// 1, 0) then moves the camera two to the right and one up, to (2, 1, 5). This first step must
// arrive at once, without damping.
TEST_F(CameraRigTest, TheAutomaticDollyStandsOnThePathBesideTheTargetAndLooksAtIt) {
    TrackedDolly* dolly = rig_->GetBody<TrackedDolly>();
    ASSERT_NE(dolly, nullptr);
    EXPECT_FLOAT_EQ(dolly->yDamping, 0.5f);
    rig_->Step(0.02f);
    EXPECT_FLOAT_EQ(dolly->pathPosition, 0.5f);
    ExpectNear(rig_->transform().position(), {2, 1, 5});  // travel +z: right is +x
    glm::vec3 toPlayer =
        glm::normalize(player_->transform().position() - rig_->transform().position());
    ExpectNear(rig_->transform().forward(), toPlayer);

    // The nearest point is now (9, 0, 10), position 1.9. Travelling along +x, right is -z, so the
    // offset gives z = 10 - 2 = 8. The ten-second step leaves the damping time to settle.
    player_->transform().SetPosition({9, 0, 11});  // beside the second leg, travelling +x
    rig_->Step(10.0f);
    EXPECT_NEAR(dolly->pathPosition, 1.9f, 1e-4f);
    ExpectNear(rig_->transform().position(), {9, 1, 8});
}

TEST_F(CameraRigTest, DampingClosesAlmostAllTheGapInItsTime) {
    TrackedDolly* dolly = rig_->GetBody<TrackedDolly>();
    // With the automatic dolly on, each step would overwrite the path position set by hand.
    dolly->autoDolly.enabled = false;
    dolly->pathPosition = 0.0f;
    // Settles the camera at the start of the path, so that z0 is a steady baseline for the
    // distances below.
    rig_->Step(0.02f);
    dolly->pathPosition = 0.9f;  // nine units further along z; z damps over 1 s
    float z0 = rig_->transform().position().z;
    // 25 steps of 0.02 s are half the damping time. An exponential approach would have covered
    // about 90 percent by then, 8.1 of 9 units, which lies between the two bounds. After 50 steps
    // 99 percent is expected, or 8.91 units.
    for (int i = 0; i < 25; ++i) rig_->Step(0.02f);
    float half = rig_->transform().position().z - z0;
    EXPECT_GT(half, 4.5f);
    EXPECT_LT(half, 9.0f * 0.99f);
    for (int i = 0; i < 25; ++i) rig_->Step(0.02f);
    EXPECT_NEAR(rig_->transform().position().z - z0, 9.0f * 0.99f, 1e-2f);
}

// A rig has one body at a time: setting a new one makes GetBody return null for the old type.
TEST_F(CameraRigTest, BodiesAreExchangedWhileTheGameRuns) {
    auto* follow = rig_->SetBody<ThirdPersonFollow>();
    EXPECT_EQ(rig_->GetBody<TrackedDolly>(), nullptr);
    EXPECT_EQ(rig_->GetBody<ThirdPersonFollow>(), follow);
    // Without damping a single step reaches the final place. With the look-at target removed as
    // well, the direction checked below comes from the body and not from aiming at the player.
    follow->dampingSeconds = glm::vec3(0.0f);
    rig_->SetLookAt(nullptr);
    player_->transform().SetPosition({10, 0, 30});
    player_->transform().SetEulerAngles({0, 90, 0});  // facing +x
    rig_->Step(0.02f);
    // Behind (-x), on the right shoulder (-z when facing +x), arm and shoulder heights cancel.
    ExpectNear(rig_->transform().position(), {8, 0, 29.5f});
    ExpectNear(rig_->transform().forward(), {1, 0, 0});

    TrackedDolly* again = rig_->SetBody<TrackedDolly>();
    ASSERT_EQ(rig_->GetBody<TrackedDolly>(), again);
    // The scene's dolly had its automatic mode on and a path assigned. Finding neither here shows
    // that its settings weren't carried over.
    EXPECT_FALSE(again->autoDolly.enabled);  // a new body, with the defaults
    EXPECT_FALSE(again->path.Get());
}

}  // namespace
}  // namespace engine
