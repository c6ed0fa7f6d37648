/*
 * Steps small worlds at 0.02 seconds a step and checks how a Rigidbody falls, pushes, rests,
 * sleeps and collides. A test places an object, adds or changes its body, steps, and reads the
 * outcome from the transform or the body; moving the transform in turn moves the body. Tables
 * drive the cases for constraints, force modes, explosions and swept collision, and the explosion
 * table calls a plain function without any world. Other tests settle what wakes a resting body and
 * what must not, and how bad settings are refused.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using testing_support::PhysicsFixture;

using RigidbodyTest = PhysicsFixture;

// The first second only shows that the crate has left its start. By 200 steps it has landed with
// its centre half a unit above the ground, and a further 150 give it time to fall asleep, which
// needs a spell of rest.
TEST_F(RigidbodyTest, FallsOntoGroundAndRests) {
    Ground();
    GameObject* box = Box("Crate", {0, 5, 0});
    auto* body = box->AddComponent<Rigidbody>();
    Step(50);
    EXPECT_LT(box->transform().position().y, 4.0f);  // the transform follows the body
    Step(150);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
    Step(150);
    EXPECT_TRUE(body->IsSleeping());
}

// A kinematic body ignores gravity, so 50 steps leave the height exactly as it was. Once dynamic,
// it must start to fall without being created anew.
TEST_F(RigidbodyTest, KinematicPieceTurnedDynamicFalls) {
    GameObject* piece = Box("Platform", {0, 5, 0});
    auto* body = piece->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    Step(50);
    EXPECT_FLOAT_EQ(piece->transform().position().y, 5.0f);
    body->SetKinematic(false);
    Step(50);
    EXPECT_LT(piece->transform().position().y, 1.0f);  // about 4.9 m fall in a second
}

TEST_F(RigidbodyTest, KinematicBodyMovedByItsTransformPushesDynamicOnes) {
    GameObject* pusher = Box("Pusher", {-2, 0, 0});
    pusher->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* crate = Box("Crate", {0, 0, 0});
    crate->AddComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < 50; ++i) {
        pusher->transform().Translate({0.05f, 0, 0}, Space::World);
        Step();
    }
    EXPECT_GT(crate->transform().position().x, 0.8f);
}

// One set of constraint flags with the axes it should hold. An axis marked false must be seen to
// move, so a constraint that froze too much would fail as well.
struct ConstraintCase {
    uint32_t constraints;
    glm::bvec3 positionFrozen;
    glm::bvec3 rotationFrozen;
};

class ConstraintTest : public PhysicsFixture, public testing::WithParamInterface<ConstraintCase> {};

TEST_P(ConstraintTest, FrozenAxesHold) {
    const ConstraintCase& c = GetParam();
    GameObject* box = Box("Crate", {0, 10, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetConstraints(c.constraints);
    // Every axis gets a push and a spin, so an axis that stays still does so because it is frozen
    // and not for want of a force.
    body->AddForce({2, 2, 2}, ForceMode::VelocityChange);
    body->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    Step(25);
    glm::vec3 moved = box->transform().position() - glm::vec3(0, 10, 0);
    glm::vec3 turning = body->angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        if (c.positionFrozen[axis]) {
            EXPECT_FLOAT_EQ(moved[axis], 0.0f);
        } else {
            // The absolute value matters on y, where gravity overtakes the push. In 25 steps the
            // push gives 2 * 0.5 = 1 up and gravity about 1.28 down, so a free body ends roughly
            // 0.28 below its start.
            EXPECT_GT(std::abs(moved[axis]), 0.1f);
        }
        if (c.rotationFrozen[axis]) {
            EXPECT_FLOAT_EQ(turning[axis], 0.0f);
        } else {
            EXPECT_GT(std::abs(turning[axis]), 0.1f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ConstraintTest,
    testing::Values(
        ConstraintCase{Constraints::kFreezePositionY, {false, true, false}, {false, false, false}},
        ConstraintCase{Constraints::kFreezePositionX | Constraints::kFreezePositionZ,
                       {true, false, true},
                       {false, false, false}},
        ConstraintCase{Constraints::kFreezeRotationX | Constraints::kFreezeRotationZ,
                       {false, false, false},
                       {true, false, true}},
        ConstraintCase{Constraints::kFreezeAll, {true, true, true}, {true, true, true}}),
    [](const testing::TestParamInfo<ConstraintCase>& p) {
        // Builds the case name from the frozen axes, leaving out a part with none: X and Z frozen
        // in position give FrozenPositionXZ. Names must differ from case to case, which GoogleTest
        // requires.
        auto axes = [](glm::bvec3 frozen) {
            return std::string(frozen.x ? "X" : "") + (frozen.y ? "Y" : "") + (frozen.z ? "Z" : "");
        };
        std::string position = axes(p.param.positionFrozen);
        std::string rotation = axes(p.param.rotationFrozen);
        return "Frozen" + (position.empty() ? "" : "Position" + position) +
               (rotation.empty() ? "" : "Rotation" + rotation);
    });

// A force mode and the speed it should give. Impulse divides the push by the mass, 10 / 2 = 5, and
// VelocityChange takes it as it is, 10. Force and Acceleration act over the step, giving 10 / 2 *
// 0.02 = 0.1 and 10 * 0.02 = 0.2.
struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, for a push of 10 on a body of 2 kg
};

class ForceModeTest : public PhysicsFixture, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, PushChangesVelocityAsItsModeSays) {
    GameObject* box = Box("Crate", {0, 0, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetMass(2.0f);
    body->SetUseGravity(false);
    body->AddForce({10, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f);
    // The position already moves with the new speed in the same step: an impulse that gives 5
    // carries the box 5 * 0.02 = 0.1.
    EXPECT_NEAR(box->transform().position().x, GetParam().expectedSpeed * 0.02f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         testing::Values(ForceCase{ForceMode::Impulse, 5.0f},
                                         ForceCase{ForceMode::VelocityChange, 10.0f},
                                         ForceCase{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                                         ForceCase{ForceMode::Acceleration, 10.0f * 0.02f}),
                         [](const testing::TestParamInfo<ForceCase>& p) -> std::string {
                             switch (p.param.mode) {
                                 case ForceMode::Force:
                                     return "Force";
                                 case ForceMode::Impulse:
                                     return "Impulse";
                                 case ForceMode::VelocityChange:
                                     return "VelocityChange";
                                 case ForceMode::Acceleration:
                                     return "Acceleration";
                             }
                             // Reached only by a value outside the four modes; the function still
                             // has to return a name.
                             return "Unknown";
                         });

// An impulse of 3 on the default mass of 1 gives a speed of 3, which is 3 units in 50 steps. The
// turn sends the body's own z axis to world -x, so the box ends at x = -3 with z unchanged.
TEST_F(RigidbodyTest, ImpulseInOwnAxesFollowsTheBodysTurn) {
    GameObject* box = Box("Crate", {0, 0, 0});
    box->transform().SetEulerAngles({0, -90, 0});  // forward turns to -x
    auto* body = box->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->AddRelativeForce({0, 0, 3}, ForceMode::Impulse);
    Step(50);
    EXPECT_NEAR(box->transform().position().x, -3.0f, 1e-3f);
    EXPECT_NEAR(box->transform().position().z, 0.0f, 1e-3f);
}

// The strength is 100 at the centre and falls in a straight line to 0 at the radius, so at 5 of 10
// it is 50 and at 2.5 it is 75. Beyond the radius it stays 0 and does not turn negative. A radius
// of 0 means no falloff, and a body exactly at the centre, which has no direction away from it, is
// pushed straight up.
struct ExplosionCase {
    float radius;
    float upwards;
    glm::vec3 body;
    glm::vec3 expected;
};

class ExplosionTest : public testing::TestWithParam<ExplosionCase> {};

// The upwards value lowers the point the push comes from but not the distance used for falloff.
// With 5 upwards and a body at x = 5, the strength stays 50 while the direction becomes 45
// degrees, giving 50 / sqrt(2), about 35.4, on x and on y.
TEST_P(ExplosionTest, FallsOffLinearlyToTheRadius) {
    const ExplosionCase& c = GetParam();
    glm::vec3 push = ExplosionForce(100.0f, {0, 0, 0}, c.radius, c.upwards, c.body);
    EXPECT_NEAR(push.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(push.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(push.z, c.expected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Falloff, ExplosionTest,
    testing::Values(
        ExplosionCase{10, 0, {5, 0, 0}, {50, 0, 0}}, ExplosionCase{10, 0, {0, 0, 2.5f}, {0, 0, 75}},
        ExplosionCase{10, 0, {10, 0, 0}, {0, 0, 0}}, ExplosionCase{10, 0, {12, 0, 0}, {0, 0, 0}},
        ExplosionCase{0, 0, {40, 0, 0}, {100, 0, 0}},
        ExplosionCase{10, 5, {5, 0, 0}, {50 / std::sqrt(2.0f), 50 / std::sqrt(2.0f), 0}},
        ExplosionCase{10, 0, {0, 0, 0}, {0, 100, 0}}),
    [](const testing::TestParamInfo<ExplosionCase>& p) {
        using ::testing_support::CaseNumber;
        return "Radius" + CaseNumber(p.param.radius) + "Upwards" + CaseNumber(p.param.upwards) +
               "BodyAt" + ::testing_support::CaseNumbers(p.param.body);
    });

TEST_F(RigidbodyTest, ExplosionImpulseMovesABodyInsideItsRadiusOnly) {
    auto make = [&](const char* name, glm::vec3 at) {
        auto* body = Box(name, at)->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        // The impulse is given right after the body is added, before any step, and must still show
        // in the velocity after the first one.
        body->AddExplosionForce(100.0f, {0, 0, 0}, 10.0f, 0.0f, ForceMode::Impulse);
        return body;
    };
    Rigidbody* near = make("Near", {5, 0, 0});
    Rigidbody* far = make("Far", {0, 0, 20});
    Step();
    // Half the radius away leaves half of 100, and on a mass of 1 the impulse of 50 becomes a
    // speed of 50. Far stands at 20, twice the radius, and gets nothing.
    EXPECT_NEAR(near->velocity().x, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(glm::length(far->velocity()), 0.0f);
}

class ContinuousCollisionTest : public PhysicsFixture, public testing::WithParamInterface<bool> {};

// The wall covers x from 4.95 to 5.05. At 3 units a step the ball stands at 3 and then at 6, so a
// check at the end positions alone never finds the two touching. Only the swept body may still be
// before the wall after five steps.
TEST_P(ContinuousCollisionTest, FastSmallBodyStopsAtAThinWallOnlyWhenSwept) {
    bool swept = GetParam();
    Box("Wall", {5, 0, 0}, {0.1f, 4, 4});
    GameObject* grenade = Ball("Grenade", {0, 0, 0}, 0.1f);
    auto* body = grenade->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetContinuousCollision(swept);
    body->SetVelocity({150, 0, 0});  // 3 units a step
    Step(5);
    EXPECT_EQ(grenade->transform().position().x < 5.0f, swept);
}

INSTANTIATE_TEST_SUITE_P(SweptOrNot, ContinuousCollisionTest, testing::Bool(),
                         ::testing_support::CaseBool("Swept", "Discrete"));

// The first ten steps carry the box to x = 0.2, and the teleport puts x back to 0. Ten more at a
// speed of 1 give 0.2 again, not 0.4, so the new place replaces the old one while the velocity
// goes on.
TEST_F(RigidbodyTest, TeleportedDynamicBodyKeepsItsVelocity) {
    GameObject* box = Box("Vehicle", {0, 0, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    Step(10);
    box->transform().SetPosition({0, 3, 0});
    Step(10);
    EXPECT_NEAR(box->transform().position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(box->transform().position().x, 0.2f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
}

// A body's colliders on its children go where the body goes, also when a child moves on the
// body in the same step or the body's scale changes; a trigger riding on it too.
TEST_F(RigidbodyTest, CollidersOnAMovedBodysChildrenAreFoundWhereTheyNowStand) {
    GameObject* cart = CreateObject("Cart");
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    Collider* hull = Box("Hull", {0, 0, 0}, glm::vec3(1), cart)->GetComponent<Collider>();
    Collider* arm = Box("Arm", {3, 0, 0}, glm::vec3(1), cart)->GetComponent<Collider>();
    Collider* sensor = Box("Sensor", {0, 3, 0}, glm::vec3(1), cart)->GetComponent<Collider>();
    sensor->SetTrigger(true);
    // Whether a ray cast down onto the spot from 10 m up first meets the collider, its top
    // at the given height.
    auto meets = [](glm::vec3 spot, const Collider* collider, float top,
                    QueryTriggers triggers = QueryTriggers::Collide) {
        RaycastHit hit;
        // The expected distance is measured from the ray's start. For the hull at y = 0 with its
        // top at 0.5 that is 10 - 0.5 = 9.5, and for the sensor at y = 3 with its top at 3.5 it is
        // 13 - 3.5 = 9.5 as well.
        return Physics::Raycast(spot + glm::vec3(0, 10, 0), {0, -1, 0}, &hit, 100.0f,
                                kDefaultRaycastLayers, triggers) &&
               hit.collider == collider && std::abs(hit.distance - (spot.y + 10.0f - top)) < 1e-3f;
    };
    struct Move {
        const char* what;
        glm::vec3 cart, armLocal, scale;
        glm::vec3 hullAt, armAt, sensorAt;  // the boxes' centres
        float half;                         // each box's half size in the world
    };
    // The moves run in this order on the same cart, each starting from where the last one left it.
    const Move moves[] = {
        {"the cart alone",
         {10, 0, 0},
         {3, 0, 0},
         glm::vec3(1),
         {10, 0, 0},
         {13, 0, 0},
         {10, 3, 0},
         0.5f},
        {"the cart and the arm on it",
         {20, 0, 0},
         {0, 0, 3},
         glm::vec3(1),
         {20, 0, 0},
         {20, 0, 3},
         {20, 3, 0},
         0.5f},
        {"the cart's scale",
         {20, 0, 0},
         {0, 0, 3},
         glm::vec3(2),
         {20, 0, 0},
         {20, 0, 6},
         {20, 6, 0},
         1.0f},
    };
    for (const Move& m : moves) {
        // All three changes are made before a single Step, so the body's new place and the arm's
        // place on it must be taken up together. At a scale of 2 the arm's local z of 3 becomes 6
        // in the world and each half size becomes 1.
        cart->transform().SetPosition(m.cart);
        cart->transform().SetLocalScale(m.scale);
        arm->transform().SetLocalPosition(m.armLocal);
        Step();
        // The sensor hangs right above the hull and a ray from above would meet it first, so this
        // cast leaves triggers out.
        EXPECT_TRUE(meets(m.hullAt, hull, m.half, QueryTriggers::Ignore)) << m.what;
        EXPECT_TRUE(meets(m.armAt, arm, m.half)) << m.what;
        EXPECT_TRUE(meets(m.sensorAt, sensor, m.sensorAt.y + m.half)) << m.what;
    }
    RaycastHit hit;  // where the arm stood first
    EXPECT_FALSE(Physics::Raycast({13, 10, 0}, {0, -1, 0}, &hit));
}

// Deactivating takes the body and its collider out at once, without a step, and the counts show
// that neither stays behind. The transform can still be moved meanwhile, and the body returns at
// that new place.
TEST_F(RigidbodyTest, DeactivatedBodyLeavesAndComesBackAtRestWhereItNowStands) {
    GameObject* box = Box("Crate", {0, 10, 0});
    auto* body = box->AddComponent<Rigidbody>();
    Step(10);
    box->SetActive(false);
    EXPECT_FALSE(body->inSimulation());
    EXPECT_EQ(physics_->bodyCount(), 0u);
    EXPECT_EQ(physics_->colliderCount(), 0u);
    box->transform().SetPosition({7, 20, 0});
    Step(10);
    box->SetActive(true);
    // The ten steps of falling before deactivation had given it a speed, which must not come back
    // with it.
    EXPECT_FLOAT_EQ(glm::length(body->velocity()), 0.0f);
    Step();
    EXPECT_NEAR(box->transform().position().x, 7.0f, 1e-4f);
    EXPECT_LT(box->transform().position().y, 20.0f);
    // One step of gravity drops it by about 0.004. If the ten steps spent outside were made up
    // for, it would have fallen about 0.2 and be under this bound.
    EXPECT_GT(box->transform().position().y, 19.9f);
}

// Nothing lies under the box, so only sleep holds it at 5. After WakeUp, 20 steps of gravity take
// it down by about 0.8.
TEST_F(RigidbodyTest, SleepingBodyHangsUntilWoken) {
    GameObject* box = Box("Crate", {0, 5, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->Sleep();
    Step(20);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
    body->WakeUp();
    Step(20);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_LT(box->transform().position().y, 4.9f);
}

// Pieces set their settings every step whether they changed or not: that must neither wake a
// resting body nor take it out of the world, while a real change still applies at once.
TEST_F(RigidbodyTest, SettersThatChangeNothingLeaveARestingBodyAsleep) {
    Ground();
    GameObject* box = Box("Crate", {0, 0.5f, 0});
    auto* body = box->AddComponent<Rigidbody>();
    Step(200);
    // The loop proves nothing unless the body is asleep before it starts, hence the assertion
    // here.
    ASSERT_TRUE(body->IsSleeping());
    for (int i = 0; i < 20; ++i) {
        body->SetUseGravity(true);
        body->SetKinematic(false);
        body->SetMass(body->mass());
        body->SetDrag(body->drag());
        body->SetAngularDrag(body->angularDrag());
        body->SetConstraints(body->constraints());
        body->SetContinuousCollision(body->continuousCollision());
        Step();
    }
    EXPECT_TRUE(body->IsSleeping());

    // The other half of the rule: switching gravity on is a real change and must act on a body
    // that has been hanging still. In 25 steps it falls about 1.28, from 5 to about 3.7.
    GameObject* hanging = Box("Hanging", {5, 5, 0});
    auto* floating = hanging->AddComponent<Rigidbody>();
    floating->SetUseGravity(false);
    Step(25);
    EXPECT_FLOAT_EQ(hanging->transform().position().y, 5.0f);
    floating->SetUseGravity(true);
    Step(25);
    EXPECT_LT(hanging->transform().position().y, 4.0f);
}

// Two solids meet only when one of them is a dynamic body, and a body without a solid
// collider meets nothing: a change of kind or of colliders is judged again where it stands.
TEST_F(RigidbodyTest, OnlyPairsThatCanTouchAreKept) {
    Ground();
    GameObject* piece = Box("Piece", {0, 0.5f, 0});
    auto* body = piece->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    GameObject* hollow = CreateObject("Hollow");
    hollow->transform().SetPosition({0, 0.5f, 0});
    hollow->AddComponent<Rigidbody>()->SetUseGravity(false);
    Step(2);
    // The piece touches the ground, but a kinematic body and a static collider make no pair. The
    // hollow body is dynamic but has no collider, so it makes none either.
    EXPECT_EQ(physics_->pairCount(), 0u);
    body->SetKinematic(false);
    Step();
    EXPECT_EQ(physics_->pairCount(), 1u);  // the piece on the ground
    body->SetKinematic(true);
    Step();
    EXPECT_EQ(physics_->pairCount(), 0u);
    hollow->AddComponent<BoxCollider>();
    Step();
    // The piece is kinematic again, so its contact with the ground does not count. Both pairs
    // belong to the hollow body, which is dynamic and now has a box.
    EXPECT_EQ(physics_->pairCount(), 2u);  // a solid now, on the ground and in the piece
}

// A kinematic piece left where it is sleeps as the road does: what lands on it rests and
// sleeps, a frozen piece set dynamic and back every step sleeps on, and a move wakes it and
// what rested on it.
TEST_F(RigidbodyTest, KinematicPieceAtRestSleepsUntilMoved) {
    GameObject* piece = Box("Piece", {0, 0, 0}, {4, 1, 4});
    auto* platform = piece->AddComponent<Rigidbody>();
    platform->SetKinematic(true);
    platform->SetUseGravity(false);
    Step(3);
    EXPECT_TRUE(platform->IsSleeping());
    GameObject* crate = Box("Crate", {0, 2, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    for (int i = 0; i < 200; ++i) {
        // The four calls end in the settings they began with, so each Step sees a kinematic piece
        // without gravity. The moments in between must not wake the platform or the crate on it.
        platform->SetKinematic(false);
        platform->SetUseGravity(true);
        platform->SetKinematic(true);
        platform->SetUseGravity(false);
        Step();
    }
    EXPECT_TRUE(platform->IsSleeping());
    // The platform's top is at 0.5 and the crate's half height adds another 0.5.
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    EXPECT_TRUE(body->IsSleeping());
    // Moving the platform away leaves the crate at y = 1 without support. Falling about 1.4 in the
    // 26 steps that follow takes it below 0, which can only happen if it was woken.
    piece->transform().SetPosition({0, -5, 0});
    Step();
    EXPECT_FALSE(platform->IsSleeping());
    Step(25);
    EXPECT_LT(crate->transform().position().y, 0.0f);
}

// A sleeping body is not moved by gravity, so taking its floor away has to wake it; otherwise it
// would hang at 0.5. Awake, it falls about 1.28 in 25 steps and ends well below 0.
TEST_F(RigidbodyTest, BodyOnARemovedFloorWakesAndFalls) {
    GameObject* ground = Ground();
    GameObject* box = Box("Crate", {0, 0.5f, 0});
    auto* body = box->AddComponent<Rigidbody>();
    Step(200);
    ASSERT_TRUE(body->IsSleeping());
    ground->GetComponent<Collider>()->SetEnabled(false);
    Step(25);
    EXPECT_LT(box->transform().position().y, 0.0f);
}

// The values come from the scene file and not from calls, so this covers the path from stored
// fields to live components. The coin carries two colliders, and direction 2 stands for the z axis
// as 0 does for x.
TEST_F(RigidbodyTest, SceneFilesSetBodiesAndColliders) {
    ASSERT_NE(engine_->scenes().LoadNow("Level"), nullptr);
    GameObject* crate = FindObject("Crate");
    auto* body = crate->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->mass(), 2.0f);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->constraints(), Constraints::kFreezeRotation);
    auto* capsule = FindObject("Coin")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_TRUE(FindObject("Coin")->GetComponent<SphereCollider>()->isTrigger());
    Step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.05f);  // rests on its raised box
}

// Each refused value leaves the old one in force: the mass stays at its default of 1, and NaN
// reaches neither velocity nor position. With gravity off, nothing else can move the body, so
// exact comparison with zero holds after the Step.
TEST_F(RigidbodyTest, BadSettingsAreRefusedWithAnError) {
    LogCapture log;
    GameObject* box = Box("Crate", {0, 0, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(-1.0f);
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mass"));
    float nan = std::numeric_limits<float>::quiet_NaN();
    body->SetVelocity({nan, 0, 0});
    body->AddForce({0, nan, 0}, ForceMode::Impulse);
    box->transform().SetPosition({nan, 0, 0});
    Step();
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(body->position(), glm::vec3(0.0f));
    // One error each for the mass, the velocity, the force and the position.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

}  // namespace
}  // namespace engine
