/*
 * Checks the test that decides whether two turned boxes overlap, first on placements worked out by
 * hand and then on 400 random ones against Bullet's own contact test. A last test goes through the
 * whole engine: a cart of two boxes crosses a trigger and comes back, and a probe on the trigger
 * records which boxes entered and in what order.
 */
#include "engine/physics/trigger_overlap.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "support/case_names.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using testing_support::ContactProbe;
using testing_support::PhysicsFixture;

// The turn holds radians about x, y and z in that order. setEulerZYX takes them from z to x, so
// they are handed over in reverse.
btTransform Placed(btVector3 at, btVector3 eulerYawPitchRoll = btVector3(0, 0, 0)) {
    btQuaternion q;
    q.setEulerZYX(eulerYawPitchRoll.z(), eulerYawPitchRoll.y(), eulerYawPitchRoll.x());
    return btTransform(q, at);
}

struct OverlapCase {
    const char* name;
    btVector3 at, turn;  // the second unit box's centre and turn (radians about x, y, z)
    bool overlap;
};

class BoxesOverlapTest : public testing::TestWithParam<OverlapCase> {};

// The answer must not depend on which box comes first, so each case is asked both ways. Faces that
// just touch at a distance of 1 count as overlapping. With a corner towards the other box the
// limit is 0.5 + 0.707 = 1.207, so 1.15 overlaps and 1.25 does not.
TEST_P(BoxesOverlapTest, MatchesWhereTheBoxesReach) {
    const OverlapCase& c = GetParam();
    btVector3 half(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(bullet::BoxesOverlap(Placed({0, 0, 0}), half, Placed(c.at, c.turn), half), c.overlap);
    EXPECT_EQ(bullet::BoxesOverlap(Placed(c.at, c.turn), half, Placed({0, 0, 0}), half), c.overlap);
}

// A unit box turned 45 degrees about y reaches 0.707 from its centre along x.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxesOverlapTest,
    testing::Values(OverlapCase{"Inside", {0.2f, 0.1f, 0}, {0, 0, 0}, true},
                    OverlapCase{"FacesTouching", {1.0f, 0, 0}, {0, 0, 0}, true},
                    OverlapCase{"JustApart", {1.01f, 0, 0}, {0, 0, 0}, false},
                    OverlapCase{"CornerIn", {1.15f, 0, 0}, {0, 0.7854f, 0}, true},
                    OverlapCase{"CornerShort", {1.25f, 0, 0}, {0, 0.7854f, 0}, false},
                    OverlapCase{"TurnedInside", {0.3f, 0.3f, 0.3f}, {0.6f, 0.7854f, 1.1f}, true}),
    ::testing_support::CaseNameField());

// Against Bullet's own box-box contact test, on placements of all sorts (among them pairs that
// only a crossing of two edges separates).
TEST(BoxesOverlapAgreement, AgreesWithBulletsContactsOnBoxesPlacedAtRandom) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    // The fixed seed gives the same placements on each run, so the number in a failure message can
    // be found again.
    Random random(19);
    int overlapping = 0;
    for (int i = 0; i < 400; ++i) {
        btVector3 halfA(random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f),
                        random.Range(0.1f, 2.0f));
        btVector3 halfB(random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f),
                        random.Range(0.1f, 2.0f));
        btTransform a = Placed({0, 0, 0}, {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f),
                                           random.Range(-3.0f, 3.0f)});
        btTransform b = Placed(
            {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f)},
            {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f)});
        btBoxShape shapeA(halfA), shapeB(halfB);
        // Without a margin, Bullet's padding of shapes plays no part in the comparison.
        shapeA.setMargin(0.0f);
        shapeB.setMargin(0.0f);
        btCollisionObject objectA, objectB;
        objectA.setCollisionShape(&shapeA);
        objectA.setWorldTransform(a);
        objectB.setCollisionShape(&shapeB);
        objectB.setWorldTransform(b);
        // Bullet may report several contact points for one pair, so the smallest distance is kept.
        // A negative distance is how far the boxes reach into each other, and the starting value
        // of 1 stays when no contact is reported, which then reads as apart.
        struct Deepest : btCollisionWorld::ContactResultCallback {
            btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                deepest = std::min(deepest, p.getDistance());
                return 0;
            }
            btScalar deepest = 1;
        } contacts;
        // The two objects are passed in directly and need not be added to the world.
        world.contactPairTest(&objectA, &objectB, contacts);
        if (std::abs(contacts.deepest) < 1e-3f) continue;  // touching: either answer holds
        bool bulletSays = contacts.deepest < 0;
        overlapping += bulletSays;
        EXPECT_EQ(bullet::BoxesOverlap(a, halfA, b, halfB), bulletSays) << "placement " << i;
    }
    // If nearly all placements were apart, a function that always returned false could almost
    // pass.
    EXPECT_GT(overlapping, 40);  // both answers were asked for
}

using TriggerBoxesTest = PhysicsFixture;

// A cart of two boxes through a gate: each of its boxes enters once on the way through, and
// again on the way back after they had left.
TEST_F(TriggerBoxesTest, EachBoxOfABodyEntersATriggerOnceEachTimeThrough) {
    GameObject* gate = Box("Gate", {0, 0, 5}, {4, 4, 0.5f});
    gate->GetComponent<Collider>()->SetTrigger(true);
    auto* probe = gate->AddComponent<ContactProbe>();
    GameObject* cart = CreateObject("Cart");
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    Box("Front", {0, 0, 1}, glm::vec3(1), cart);
    Box("Back", {0, 0, -1}, glm::vec3(1), cart);
    // The gate fills z from 4.75 to 5.25 and the cart travels 50 * 0.25 = 12.5, which takes both
    // boxes right through. Each overlaps the gate for several steps but may be recorded only when
    // it enters.
    for (int i = 0; i < 50; ++i) {
        cart->transform().Translate({0, 0, 0.25f}, Space::World);
        Step();
    }
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"trigger:Front", "trigger:Back"}));
    for (int i = 0; i < 50; ++i) {
        cart->transform().Translate({0, 0, -0.25f}, Space::World);
        Step();
    }
    // The probe is not cleared between the trips, so the list holds both. On the return Back is
    // nearer to the gate and enters first.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"trigger:Front", "trigger:Back",
                                                     "trigger:Back", "trigger:Front"}));
}

}  // namespace
}  // namespace engine
