// The level camera's offsets and angles by course direction, the desktop camera switch, and
// the objects that face a target or the main camera.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/level/CameraFollow.h"
#include "game/level/InstantiatePlayer.h"
#include "game/level/LookAt.h"
#include "game/level/LookAtCamera.h"
#include "game/level/StayInsideCamera.h"
#include "game/level/WorldToScreen.h"
#include "support/temp_folder.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using nlohmann::json;

class CamerasTest : public engine::testing_support::EngineFixture {};

// Compares the length of the difference, so one tolerance covers all three axes together; the
// label and the actual vector are printed when it fails.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-3f)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Two rotations are the same turn when their quaternions agree up to the sign.
void ExpectSameTurn(glm::quat actual, glm::vec3 euler) {
    glm::quat expected = engine::EulerToQuat(euler);
    // For unit quaternions the dot product is the cosine of half the angle between the turns, and
    // q and -q give 1 and -1 for the same turn, hence the absolute value. A tolerance of 1e-4 lets
    // through about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f);
}

// Each expectation follows a single frame, so the camera has to arrive at its new place and angle
// at once; a follow that eased towards them would fail here.
TEST_F(CamerasTest, TheLevelCameraTakesItsSideAndAngleInTheStepTheCourseTurns) {
    Boot();
    engine::GameObject* vehicle = engine::CreateObject("Vehicle");
    vehicle->SetTag("Player1");
    // Away from the origin, so that an offset from the vehicle can't be mistaken for a fixed world
    // position.
    vehicle->transform().SetPosition({10.0f, 0.0f, 30.0f});
    auto* follow = engine::CreateObject("Camera")->AddComponent<CameraFollow>();
    engine().RunFrame(0.02f);
    // The offset from the vehicle is (5, 4, -8): 10 + 5, 0 + 4, 30 - 8.
    ExpectNear(follow->transform().position(), {15.0f, 4.0f, 22.0f}, "straight on");
    ExpectSameTurn(follow->transform().rotation(), {15.0f, -172.6f, 0.0f});
    engine().prefs().SetInt("Direction", 1);
    engine().RunFrame(0.02f);
    // With Direction at 1 the offset becomes (8, 4, 5), giving 10 + 8, 0 + 4, 30 + 5, though the
    // vehicle itself has not moved.
    ExpectNear(follow->transform().position(), {18.0f, 4.0f, 35.0f}, "after the turn");
    ExpectSameTurn(follow->transform().rotation(), {15.0f, -120.0f, 0.0f});
    // Changed while the course is already turned: the next frame must use it, so the angle can't
    // be one kept from the moment of the turn.
    follow->leftRotation = {20.0f, -60.0f, 0.0f};  // a level's own angle
    engine().RunFrame(0.02f);
    ExpectSameTurn(follow->transform().rotation(), {20.0f, -60.0f, 0.0f});
}

TEST_F(CamerasTest, SwitchingToTheFollowAndBackKeepsTheDollySettings) {
    // The nesting matters: the checks below expect the camera to find Body and the Head inside it
    // on the spawned walker.
    AddTemplate("Walker", {{"name", "Walker"},
                           {"children", {{{"name", "Body"}, {"children", {{{"name", "Head"}}}}}}}});
    // The dolly gets its own value in each field that is checked after the round trip, so a
    // setting lost in the switch shows up as a mismatch.
    json rig = {{"name", "Rig"},
                {"id", "rig"},
                {"components",
                 {{{"type", "VirtualCamera"},
                   {"id", "vcam"},
                   {"fields",
                    {{"body", "TrackedDolly"},
                     {"dollyPath", {{"ref", "path"}}},
                     {"pathOffset", {1, 2, 3}},
                     {"dollyYDamping", 0.7f},
                     {"autoDolly", {{"enabled", true}, {"positionOffset", 0.5f}}}}}}}}};
    json path = {{"name", "Path"}, {"components", {{{"type", "DollyPath"}, {"id", "path"}}}}};
    json spawner = {{"name", "Spawner"},
                    {"components",
                     {{{"type", "InstantiatePlayer"},
                       {"fields",
                        {{"playerTemplate", {{"asset", "Walker"}}},
                         {"startPosition", {0, 1, 0}},
                         {"vcam", {{"ref", "vcam"}}}}}}}}};
    AddObjects("demo", {path, rig, spawner});
    Boot();
    ASSERT_NE(scenes().LoadNow("demo"), nullptr);
    auto* maker = engine::FindObjectOfType<InstantiatePlayer>();
    auto* camera = engine::FindObjectOfType<engine::VirtualCamera>();
    ASSERT_NE(maker->player.Get(), nullptr);
    // The spawned player hangs under its maker instead of standing at the root of the scene.
    EXPECT_EQ(maker->player.Get()->parent(), &maker->gameObject());
    EXPECT_EQ(camera->follow.Get()->name(), "Body");
    maker->SwitchCameraToThirdPerson();
    ASSERT_NE(camera->GetBody<engine::ThirdPersonFollow>(), nullptr);
    // The follow aims at Head, while the dolly aims at Body again after the switch back.
    EXPECT_EQ(camera->lookAt.Get()->name(), "Head");
    maker->SwitchCameraToTrackedDolly();
    // Asked for only after the switch back, because the camera's body was a ThirdPersonFollow in
    // between.
    auto* dolly = camera->GetBody<engine::TrackedDolly>();
    ASSERT_NE(dolly, nullptr);
    // The reference to the path has to survive as well as the plain numbers.
    EXPECT_EQ(dolly->path.Get(), engine::FindObjectOfType<engine::DollyPath>());
    ExpectNear(dolly->pathOffset, {1, 2, 3}, "path offset");
    EXPECT_FLOAT_EQ(dolly->yDamping, 0.7f);
    EXPECT_TRUE(dolly->autoDolly.enabled);
    EXPECT_FLOAT_EQ(dolly->autoDolly.positionOffset, 0.5f);
    EXPECT_EQ(camera->lookAt.Get()->name(), "Body");
}

// The expected directions are unit axes because each target is placed along one axis from the
// object that looks at it.
TEST_F(CamerasTest, FacingATargetAndTheMainCameraMirrored) {
    Boot();
    engine::GameObject* eye = engine::CreateObject("MainCamera");
    // The sign is given no camera, unlike the turret with its target; the tag marks the one it
    // should face.
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    eye->transform().SetPosition({0.0f, 0.0f, -10.0f});
    engine::GameObject* target = engine::CreateObject("Target");
    target->transform().SetPosition({5.0f, 0.0f, 0.0f});
    auto* turret = engine::CreateObject("Turret")->AddComponent<LookAt>();
    turret->target = target;
    auto* sign = engine::CreateObject("Sign")->AddComponent<LookAtCamera>();
    sign->transform().SetPosition({0.0f, 0.0f, 5.0f});
    RunFrames(1);
    ExpectNear(turret->transform().forward(), {1.0f, 0.0f, 0.0f}, "towards the target");
    ExpectNear(sign->transform().forward(), {0.0f, 0.0f, -1.0f}, "towards the camera");
    // Level with the sign at z 5, so the way to the camera turns from -z to exactly +x.
    eye->transform().SetPosition({10.0f, 0.0f, 5.0f});
    RunFrames(1);
    ExpectNear(sign->transform().forward(), {1.0f, 0.0f, 0.0f}, "after the camera moved");
    // The mirroring is in the scale, on x alone; the rotation still points forward at the camera.
    ExpectNear(sign->transform().localScale(), {-1.0f, 1.0f, 1.0f}, "mirrored");
}

TEST_F(CamerasTest, TheCrossFollowsItsObjectAndTheMarkerStaysUnderTheCross) {
    Boot();
    engine::GameObject* eye = engine::CreateObject("MainCamera");
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<engine::Camera>();
    auto* tracked = engine::CreateObject("Tracked")->AddComponent<WorldToScreen>();
    tracked->transform().SetPosition({1.0f, 0.5f, 8.0f});
    tracked->crosshair = engine::CreateObject("Cross");
    auto* aim = engine::CreateObject("Aim")->AddComponent<engine::ui::RectTransform>();
    auto* stay = engine::CreateObject("Stay")->AddComponent<StayInsideCamera>();
    stay->fractionMarker = engine::CreateObject("Marker");
    stay->CrossAim = aim;
    stay->camera = camera;
    RunFrames(1);
    glm::vec3 screen = tracked->crosshair.Get()->transform().position();
    ExpectNear(screen, camera->WorldToScreenPoint({1.0f, 0.5f, 8.0f}), "cross on its object");
    // The camera looks along +z from the origin, so the depth kept in z equals the object's own z.
    EXPECT_NEAR(screen.z, 8.0f, 1e-3f);
    // Hands the cross's screen point to the aim, which nothing else here links to it; the marker
    // can follow it only in the next frame.
    aim->anchoredPosition = {screen.x, screen.y};
    RunFrames(1);
    glm::vec3 marker = stay->fractionMarker.Get()->transform().position();
    EXPECT_NEAR(marker.z, camera->nearClipPlane, 1e-3f);  // on the near plane, on the same ray
    // Points on one ray from the origin share x/z and y/z, here 0.125 and 0.0625, so the check
    // holds for whatever near plane the camera has.
    EXPECT_NEAR(marker.x / marker.z, 1.0f / 8.0f, 1e-3f);
    EXPECT_NEAR(marker.y / marker.z, 0.5f / 8.0f, 1e-3f);
}

TEST(LevelCamera, KeepsADepthTexture) {  // every level scene is made from the same kit
    ::testing_support::TempFolder folder;
    // The folder is declared before the engine, so it is destroyed after the engine that was given
    // its path.
    engine::Engine engine{{folder.path(), GRIMBLE_CONTENT_DIR, true, 1}};
    std::string error;
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    ASSERT_NE(engine.scenes().LoadNow("level1"), nullptr);
    engine::GameObject* camera = engine::FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // Tests the lowest bit alone, so further mode bits may be set too: 5 passes, 4 does not.
    EXPECT_EQ(camera->GetComponent<engine::Camera>()->depthTextureMode & 1, 1);
}

}  // namespace
}  // namespace game
