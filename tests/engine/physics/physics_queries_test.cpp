/*
 * Checks ray casts and sphere and box overlaps against small scenes whose answers can be worked
 * out by hand. The main fixture sets two boxes in a row on the x axis, and its tests change layer,
 * size, place or enabled state before asking again. One test scatters 300 boxes and compares each
 * ray with a separate reference calculation written here. Parameterised cases then put one kind of
 * collider at a time on a scaled object, and a last test drops a ball on a mesh floor.
 */
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::PhysicsFixture;

// Two unit boxes straight along +x, at 20 and at 30 units from the origin.
class PhysicsQueriesTest : public PhysicsFixture {
  protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        near_ = Box("Near", {20, 0, 0})->GetComponent<Collider>();
        far_ = Box("Far", {30, 0, 0})->GetComponent<Collider>();
        // The layer tests pick out Far alone with the mask 1u << 9.
        far_->gameObject().SetLayer(9);
    }
    Collider* near_ = nullptr;
    Collider* far_ = nullptr;
};

// A unit box's face lies half a unit before its centre, so Near is met at 20 - 0.5 = 19.5 and Far
// at 29.5. A reach of 25 takes in only Near, and a reach of 19 stops short of both.
TEST_F(PhysicsQueriesTest, RayFindsTheClosestHitWithinItsReach) {
    RaycastHit hit;
    // The direction is two units long, yet the distance must come out as 19.5 world units, not as
    // 9.75 lengths of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, &hit, 25.0f));
    EXPECT_EQ(hit.collider, near_);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 19.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 19.0f));
}

// Boxes are met exactly: a turned face, a body's box of several; not from inside nor from
// within a centimetre of a face.
TEST_F(PhysicsQueriesTest, RayMeetsBoxesExactlyWhereverTheyStand) {
    GameObject* turned = Box("Turned", {0, 0, 20});
    turned->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    GameObject* cart = CreateObject("Cart");
    cart->transform().SetPosition({-20, 0, 0});
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    Box("Front", {-20, 0, -1}, glm::vec3(1), cart);
    Collider* back = Box("Back", {-20, 0, 1}, glm::vec3(1), cart)->GetComponent<Collider>();
    Step();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider, turned->GetComponent<Collider>());
    // The ray runs at 30 degrees to the face's normal, so the half unit from centre to face
    // stretches to 0.5 / cos 30 = 0.577 and the hit comes at about 19.423.
    float toFace = 0.5f / std::cos(glm::radians(30.0f));
    EXPECT_NEAR(hit.distance, 20.0f - toFace, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -std::sin(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::cos(glm::radians(30.0f)), 1e-4f);

    // Back spans z from 0.5 to 1.5 and Front from -1.5 to -0.5, so at z = 1.2 only Back can be
    // met. The hit names the child's collider but the parent's body.
    ASSERT_TRUE(Physics::Raycast({0, 0, 1.2f}, {-1, 0, 0}, &hit));
    EXPECT_EQ(hit.collider, back);
    EXPECT_EQ(hit.rigidbody, cart->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast({20, 0.4f, 0}, {1, 0, 0}, &hit));  // from inside Near
    EXPECT_EQ(hit.collider, far_);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // Near's face is only 0.005 ahead here, so the ray passes on to Far. From 19.48 the face is
    // 0.02 ahead and counts.
    ASSERT_TRUE(Physics::Raycast({19.495f, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.collider, far_);
    ASSERT_TRUE(Physics::Raycast({19.48f, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.collider, near_);
    EXPECT_NEAR(hit.distance, 0.02f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0.6f, 0}, {1, 0, 0}, &hit));  // just over both
}

// Bit n of the mask stands for layer n. With Near masked out, a reach of 25 finds nothing, since
// Far's face is at 29.5, and a longer ray goes through Near to Far.
TEST_F(PhysicsQueriesTest, RayMaskSkipsLayers) {
    RaycastHit hit;
    uint32_t onlyFar = 1u << 9;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 25.0f, onlyFar));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100.0f, onlyFar));
    EXPECT_EQ(hit.collider, far_);
    near_->gameObject().SetLayer(2);  // "Ignore Raycast", out of the default mask
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.collider, far_);
}

TEST_F(PhysicsQueriesTest, OverlapsHoldWhatIsInsideTheirBounds) {
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 25.0f), ElementsAre(near_));
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 31.0f), ElementsAre(near_, far_));
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 31.0f, 1u << 9), ElementsAre(far_));
    EXPECT_THAT(Physics::OverlapBox({0, 0, 0}, glm::vec3(25)), ElementsAre(near_));
    // Turned 45 degrees about z, the half length of 6 reaches only about 4.3 along x, from 20.7 to
    // 29.3. That fits between Near's end at 20.5 and Far's start at 29.5.
    glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    EXPECT_THAT(Physics::OverlapBox({25, 0, 0}, {6, 0.1f, 0.1f}, turned), IsEmpty());
    EXPECT_THAT(Physics::OverlapBox({25, 0, 0}, {6, 0.1f, 0.1f}), ElementsAre(near_, far_));
}

// All three colliders lie within 3 units of the centre, so only order and limit decide the result:
// a limit of 2 keeps the first two created, not any two.
TEST_F(PhysicsQueriesTest, OverlapComesInCreationOrderUpToItsLimit) {
    Collider* third = Box("Third", {20, 0, 1.5f})->GetComponent<Collider>();
    Collider* body = Ball("Body", {20, 0, -1.5f})->GetComponent<Collider>();
    EXPECT_THAT(physics_->OverlapSphere({20, 0, 0}, 3.0f), ElementsAre(near_, third, body));
    EXPECT_THAT(physics_->OverlapSphere({20, 0, 0}, 3.0f, kAllLayers, 2),
                ElementsAre(near_, third));
}

TEST_F(PhysicsQueriesTest, DisabledCollidersAndTriggersCanBeLeftOut) {
    // No Step runs between these changes and the queries after them, so each change has to take
    // effect at once.
    near_->SetEnabled(false);
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 31.0f), ElementsAre(far_));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.collider, far_);
    near_->SetEnabled(true);
    near_->SetTrigger(true);
    EXPECT_THAT(
        Physics::OverlapSphere({0, 0, 0}, 25.0f, kAllLayers, SIZE_MAX, QueryTriggers::Ignore),
        IsEmpty());
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 25.0f), ElementsAre(near_));
}

// Sizes are full lengths: 3 along x puts the face at 20 - 1.5 = 18.5, and a centre moved by -1
// puts it at 17.5. The cast below holds only while the fixture's Box adds a BoxCollider.
TEST_F(PhysicsQueriesTest, BoxSizeAndCentreChangeAtRunTime) {
    auto* box = static_cast<BoxCollider*>(near_);
    box->SetSize({3, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
    box->SetCenter({-1, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_NEAR(hit.distance, 17.5f, 1e-3f);
}

TEST_F(PhysicsQueriesTest, MovedStaticColliderIsFoundWhereItNowStands) {
    near_->transform().SetPosition({0, 0, 10});
    Step();
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 10}, 1.0f), ElementsAre(near_));
    EXPECT_THAT(Physics::OverlapSphere({20, 0, 0}, 1.0f), IsEmpty());
}

// Where a ray from origin along unit direction enters the axis-aligned box, or -1.
float EntersBoxAt(glm::vec3 origin, glm::vec3 direction, glm::vec3 centre, glm::vec3 half) {
    // The stretch from enter to leave is narrowed axis by axis to what lies between both faces.
    // Starting enter at 0 drops boxes behind the origin and gives 0 from inside one. From the
    // origin along +x to Near, the x axis gives 19.5 to 20.5 and the result is 19.5.
    float enter = 0.0f, leave = 1e9f;
    for (int axis = 0; axis < 3; ++axis) {
        float lo = centre[axis] - half[axis] - origin[axis];
        float hi = centre[axis] + half[axis] - origin[axis];
        // A ray parallel to these two faces never crosses them, and dividing by its zero component
        // would give infinities or NaN. It misses unless the origin already lies between them.
        if (std::abs(direction[axis]) < 1e-9f) {
            if (lo > 0 || hi < 0) return -1.0f;
            continue;
        }
        float a = lo / direction[axis], b = hi / direction[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave ? enter : -1.0f;
}

// The closest of hundreds of boxes, in the broadphase's tree of what stays put and in its tree
// of what was just filed or moved, is the one each box tested alone says.
TEST_F(PhysicsQueriesTest, RayAmongManyBoxesFindsTheClosestOfThemAll) {
    // The fixture's own boxes are not in the reference list, so a ray that met one would count as
    // a disagreement.
    near_->SetEnabled(false);
    far_->SetEnabled(false);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f), size(0.3f, 4.0f), unit(-1, 1);
    struct Placed {
        Collider* collider;
        glm::vec3 centre, half;
    };
    std::vector<Placed> boxes;
    for (int i = 0; i < 300; ++i) {
        glm::vec3 centre(place(random), place(random), place(random));
        glm::vec3 extent(size(random), size(random), size(random));
        GameObject* box = Box("Box" + std::to_string(i), centre, extent);
        boxes.push_back({box->GetComponent<Collider>(), centre, extent * 0.5f});
    }
    auto castAll = [&](const char* when) {
        // Seeding afresh on each call sends the same rays before and after the steps.
        std::mt19937 rays(11);
        int hits = 0;
        for (int i = 0; i < 300; ++i) {
            // Rays start 60 units out, beyond the farthest corner a box can have, (20 + 2) *
            // sqrt(3) or about 38. None starts inside a box, where the engine skips the box but
            // the reference returns 0.
            glm::vec3 origin =
                glm::normalize(glm::vec3(unit(rays), unit(rays), unit(rays))) * 60.0f;
            glm::vec3 target(place(rays) * 0.5f, place(rays) * 0.5f, place(rays) * 0.5f);
            glm::vec3 direction = glm::normalize(target - origin);
            const Placed* closest = nullptr;
            float best = 1e9f;
            for (const Placed& b : boxes) {
                float t = EntersBoxAt(origin, direction, b.centre, b.half);
                if (t >= 0.0f && t < best) best = t, closest = &b;
            }
            RaycastHit hit;
            bool found = Physics::Raycast(origin, direction, &hit);
            ASSERT_EQ(found, closest != nullptr) << when << ", ray " << i;
            if (!found) continue;
            ++hits;
            EXPECT_EQ(hit.collider, closest->collider) << when << ", ray " << i;
            EXPECT_NEAR(hit.distance, best, 1e-3f) << when << ", ray " << i;
        }
        // Without enough hits the test could pass on misses alone, with no collider or distance
        // compared.
        EXPECT_GT(hits, 200) << when;
    };
    castAll("just filed");
    Step(3);
    castAll("settled");
}

// A direction without length, a negative radius and a box with no thickness in y each find nothing
// and log one error.
TEST_F(PhysicsQueriesTest, BadQueriesFindNothingAndSaySo) {
    LogCapture log;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, -1.0f), IsEmpty());
    EXPECT_THAT(Physics::OverlapBox({0, 0, 0}, {1, 0, 1}), IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> add;
    float expectedDistance;  // from a ray along +x to a shape centred at x = 10
};

class ColliderShapeTest : public PhysicsFixture, public testing::WithParamInterface<ShapeCase> {};

// The object's scale of 2 doubles the collider's own measures. The box reaches 0.5 * 2 = 1 towards
// the ray and is met at 9; the sphere reaches 1.5 * 2 = 3 and is met at 7.
TEST_P(ColliderShapeTest, RayMeetsTheShapesSurface) {
    GameObject* o = CreateObject("Shape");
    o->transform().SetPosition({10, 0, 0});
    o->transform().SetLocalScale({2, 2, 2});
    GetParam().add(*o);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_NEAR(hit.distance, GetParam().expectedDistance, 0.01f);  // Bullet's convex cast
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderShapeTest,
    testing::Values(
        ShapeCase{"Box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, 9.0f},
        ShapeCase{"Sphere",
                  [](GameObject& o) { o.AddComponent<SphereCollider>()->SetRadius(1.5f); }, 7.0f},
        ShapeCase{"UprightCapsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>(); }, 9.0f},
        ShapeCase{"LyingCapsule",
                  [](GameObject& o) {
                      auto* capsule = o.AddComponent<CapsuleCollider>();
                      // Direction 0 lays the capsule along x, where its height of 3 doubles to 6
                      // and its end is met at 10 - 3 = 7.
                      capsule->SetDirection(0);
                      capsule->SetHeight(3.0f);
                  },
                  7.0f},
        ShapeCase{"Mesh",
                  [](GameObject& o) {  // one wall facing the ray at x = 10 - 2
                      o.AddComponent<MeshCollider>()->SetMesh(
                          {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, {0, 1, 2, 0, 2, 3});
                  },
                  8.0f}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return p.param.name; });

using MeshColliderTest = PhysicsFixture;

// The second SetMesh names vertex 1 where there is only vertex 0. It must fail and leave the first
// mesh in place, which the ball shows by coming to rest half a unit above y = 0.
TEST_F(MeshColliderTest, BallRestsOnAMeshFloorAndDamagedMeshesAreRefused) {
    GameObject* floor = CreateObject("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    ASSERT_TRUE(mesh->SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}},
                              {0, 1, 2, 0, 2, 3}));
    LogCapture log;
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0, 1}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mesh refused"));
    GameObject* ball = Ball("Ball", {0, 2, 0});
    Step(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace engine
