// Camera conversions, exact without a window: round trips through the screen, rays through
// the points they came from, and the main camera by tag.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/render/camera.h"
#include "support/case_names.h"
#include "support/glm_expect.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

class CameraTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Boot();
    }
    // The screen size is shared, so the latest call sets it for cameras made earlier too. The
    // object owns the camera; the caller just gets a reference.
    Camera& MakeCamera(glm::vec3 position, glm::vec3 euler, float fov, glm::ivec2 screen) {
        engine::GetScreen().SetSize(screen.x, screen.y);
        GameObject* o = CreateObject("Camera");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        auto* camera = o->AddComponent<Camera>();
        camera->fieldOfView = fov;
        return *camera;
    }
};

using ::testing_support::ExpectNear;

// Screen points start at the bottom left with y upwards, and z is the distance in front of the
// camera in world units. The centre of a 540 x 960 screen is therefore (270, 480).
TEST_F(CameraTest, KnownPointsLandWhereThePerspectiveSays) {
    Camera& c = MakeCamera({0, 0, 0}, {0, 0, 0}, 90.0f, {540, 960});
    ExpectNear(c.WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
    // With a 90 degree field of view the top edge is as high as the point is far.
    ExpectNear(c.WorldToScreenPoint({0, 10, 10}), {270, 960, 10}, 1e-3f);
    // The field of view is vertical, so the width follows from the aspect ratio: at distance 10
    // the right edge is at x = 10 * 540 / 960 = 5.625.
    ExpectNear(c.WorldToScreenPoint({10 * 540.0f / 960.0f, 0, 10}), {540, 480, 10}, 1e-3f);
    // Behind the camera the depth is negative.
    EXPECT_LT(c.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

struct Placement {
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
    glm::ivec2 screen;
};

class CameraRoundTrip : public CameraTest, public testing::WithParamInterface<Placement> {};

TEST_P(CameraRoundTrip, ScreenAndWorldAndRaysAgree) {
    const Placement& p = GetParam();
    Camera& c = MakeCamera(p.position, p.euler, p.fov, p.screen);
    // Covers both corners, the centre and one uneven point, at depths from 0.5 to 300. On the 64 x
    // 64 screen the point (17, 803) lies far outside, so the conversions must not clamp to the
    // screen.
    for (glm::vec3 screen :
         {glm::vec3(0, 0, 0.5f), glm::vec3(p.screen.x * 0.5f, p.screen.y * 0.5f, 12.0f),
          glm::vec3(p.screen.x, p.screen.y, 300.0f), glm::vec3(17, 803, 4.25f)}) {
        glm::vec3 world = c.ScreenToWorldPoint(screen);
        // The permitted error grows with depth, because float rounding does: 0.03 at depth 300.
        // Near the camera the floor of 0.002 applies instead.
        float tolerance = 1e-4f * std::max(1.0f, screen.z);
        ExpectNear(c.WorldToScreenPoint(world), screen, std::max(tolerance, 2e-3f));

        Ray ray = c.ScreenPointToRay(glm::vec2(screen));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane and not at the camera, so its origin measured along the
        // view direction must equal the near distance.
        EXPECT_NEAR(glm::dot(ray.origin - p.position, c.transform().forward()), c.nearClipPlane,
                    1e-4f);
        glm::vec3 toWorld = world - ray.origin;
        // Projects the world point onto the ray and compares it with the ray's own point at that
        // distance; the gap is how far the ray misses. The small negative limit leaves room for
        // rounding when the point is almost at the origin of the ray.
        float along = glm::dot(toWorld, ray.direction);
        EXPECT_GT(along, -1e-4f);
        EXPECT_LT(glm::length(ray.GetPoint(along) - world), 1e-3f * std::max(1.0f, screen.z));
    }
}

// The placements mix portrait, landscape and square screens, narrow and wide views, a steep pitch,
// a roll, and yaw angles given as negative or above 180.
INSTANTIATE_TEST_SUITE_P(Placements, CameraRoundTrip,
                         testing::Values(Placement{{0, 0, 0}, {0, 0, 0}, 60.0f, {540, 960}},
                                         Placement{
                                             {15, 4, 22}, {15, -172.6f, 0}, 60.0f, {540, 960}},
                                         Placement{{-3, 10, 5}, {80, 45, 10}, 35.0f, {1920, 1080}},
                                         Placement{{0, 1, -2}, {-20, 300, 0}, 100.0f, {64, 64}}),
                         [](const testing::TestParamInfo<Placement>& p) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, so the helpers turn the numbers into
                             // suitable text.
                             return "Fov" + ::testing_support::CaseNumber(p.param.fov) + "On" +
                                    ::testing_support::CaseSize(p.param.screen) + "At" +
                                    ::testing_support::CaseNumbers(p.param.position);
                         });

TEST_F(CameraTest, ABadlySetUpCameraStillGivesFiniteAnswers) {
    // A zero field of view, a zero near plane and a far plane behind the near one would each break
    // the usual perspective formula, for instance by dividing by tan(0). The test asks only for
    // finite numbers, not for particular ones.
    Camera& c = MakeCamera({0, 0, 0}, {0, 0, 0}, 0.0f, {540, 960});
    c.nearClipPlane = 0.0f;
    c.farClipPlane = -5.0f;
    glm::vec3 screen = c.WorldToScreenPoint({1, 2, 10});
    Ray ray = c.ScreenPointToRay({10, 10});
    for (float v : {screen.x, screen.y, ray.direction.x, ray.origin.z})
        EXPECT_TRUE(std::isfinite(v));
    // In a perspective matrix this element is worked out from the near and far planes, so it
    // covers the other two bad settings.
    EXPECT_TRUE(std::isfinite(c.projectionMatrix()[2][2]));
}

// Of two tagged cameras the one made first wins. Disabling its component passes the role to the
// second, and deactivating the second's whole object counts as well. With none left the result is
// null, so callers must be ready for that.
TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    MakeCamera({0, 0, 0}, {0, 0, 0}, 60, {540, 960});  // untagged: never the main one
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, {540, 960});
    Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, {540, 960});
    first.gameObject().SetTag("MainCamera");
    second.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
