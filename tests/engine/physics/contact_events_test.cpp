/*
 * Checks which collision and trigger entries physics reports, to whom and in what order. Tests
 * build boxes and balls with the fixture's helpers, put a ContactProbe on the objects of interest
 * and then call Step, during which the entries arrive. Comparing a probe's whole list makes a
 * repeated, missing or misplaced entry fail the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::ContactProbe;
using testing_support::PhysicsFixture;

using ContactEventsTest = PhysicsFixture;

TEST_F(ContactEventsTest, CollisionEntryFiresOncePerContactOnBothSides) {
    auto* groundProbe = Ground()->AddComponent<ContactProbe>();
    GameObject* ball = Ball("Ball", {0, 3, 0});
    auto* ballProbe = ball->AddComponent<ContactProbe>();
    Step(150);  // falls, lands and rests
    // The ball goes on resting after it lands, yet one line is expected: an entry marks the start
    // of a contact, not each step of it.
    EXPECT_THAT(groundProbe->seen, ElementsAre("collision:Ball"));
    EXPECT_THAT(ballProbe->seen, ElementsAre("collision:Ground"));

    const Collision& hit = ballProbe->lastCollision;
    EXPECT_EQ(hit.rigidbody, nullptr);        // the ground is static
    EXPECT_GT(hit.relativeVelocity.y, 5.0f);  // about 7.7 m/s of fall, seen from the ball
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // out of the ground into the ball
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.1f);    // a step of fall deep at most
    // Each side's Collision describes the other one: the ball is told of no body, the ground of
    // the ball's.
    EXPECT_EQ(groundProbe->lastCollision.rigidbody, ball->GetComponent<Rigidbody>());
}

TEST_F(ContactEventsTest, PairEntersAgainAfterItSeparates) {
    Ground();
    // Starts with its underside on the ground, so the first entry comes before the hop; the hop
    // breaks the contact and the landing makes the second.
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    auto* probe = ball->AddComponent<ContactProbe>();
    Step(10);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 6, 0});  // hops up, lands again
    Step(150);
    EXPECT_THAT(probe->seen, ElementsAre("collision:Ground", "collision:Ground"));
}

// Forty crates landing side by side: each pair enters once, in the order the crates were
// made, however many pairs touch at once; a crate that leaves and comes back enters again.
TEST_F(ContactEventsTest, ManyRestingPairsEachEnterOnceInTheirOrder) {
    auto* probe = Ground()->AddComponent<ContactProbe>();
    std::vector<GameObject*> crates;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        std::string name = "Crate" + std::to_string(i);
        // A grid of 8 by 5 with 2 units between centres keeps the 1 unit crates from touching each
        // other; crate 10 gets x = -4 and z = -3. At y = 0.6 each starts 0.1 above the ground.
        glm::vec3 at(static_cast<float>(i % 8) * 2.0f - 8.0f, 0.6f,
                     static_cast<float>(i / 8) * 2.0f - 5.0f);
        crates.push_back(Box(name, at));
        crates.back()->AddComponent<Rigidbody>();
        expected.push_back("collision:" + name);
    }
    Step(60);
    EXPECT_EQ(probe->seen, expected);
    crates[3]->SetActive(false);
    // Lets the contact end before the crate returns, so that its return counts as a new one.
    Step(2);
    crates[3]->SetActive(true);
    Step(10);
    expected.push_back("collision:Crate3");
    EXPECT_EQ(probe->seen, expected);
}

TEST_F(ContactEventsTest, ShrinkingABodysBoxKeepsItsContact) {
    Ground();
    GameObject* runner = Box("Runner", {0, 1, 0}, {1, 2, 1});
    runner->AddComponent<Rigidbody>()->SetConstraints(Constraints::kFreezeRotation);
    auto* probe = runner->AddComponent<ContactProbe>();
    Step(50);
    auto* box = runner->GetComponent<BoxCollider>();
    for (int i = 1; i <= 10; ++i) {  // lower and lower, the feet staying on the ground
        // Size and centre change together to hold the underside at -1 from the object: with i = 5
        // the height is 1.5 and the centre -0.25, and -0.25 - 0.75 = -1. Changing the size alone
        // would lift the feet off the ground.
        float height = 2.0f - 0.1f * static_cast<float>(i);
        box->SetSize({1, height, 1});
        box->SetCenter({0, (height - 2.0f) * 0.5f, 0});
        Step();
    }
    Step(10);
    EXPECT_THAT(probe->seen, ElementsAre("collision:Ground"));
    EXPECT_NEAR(runner->transform().position().y, 1.0f, 0.05f);
    // The box now ends at y = 1; at its first height it reached 2 and this query around 1.8 would
    // have hit it.
    EXPECT_EQ(Physics::OverlapBox({0, 1.8f, 0}, {0.4f, 0.05f, 0.4f}), std::vector<Collider*>{});
}

TEST_F(ContactEventsTest, TriggerEntryFiresOnceAndPushesNothing) {
    GameObject* coin = Box("Coin", {0, 2, 0}, {2, 2, 2});
    coin->GetComponent<Collider>()->SetTrigger(true);
    auto* coinProbe = coin->AddComponent<ContactProbe>();
    // There is no ground in this test, so once past the coin nothing stops the fall.
    GameObject* ball = Ball("Ball", {0, 5, 0});
    auto* ballProbe = ball->AddComponent<ContactProbe>();
    Step(60);
    EXPECT_THAT(coinProbe->seen, ElementsAre("trigger:Ball"));
    EXPECT_THAT(ballProbe->seen, ElementsAre("trigger:Coin"));
    EXPECT_LT(ball->transform().position().y, 0.0f);  // fell straight through
}

TEST_F(ContactEventsTest, TriggersMeetWhenOneRidesOnABody) {
    GameObject* vehicle = CreateObject("Vehicle");
    vehicle->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* vehicleProbe = vehicle->AddComponent<ContactProbe>();
    // Runner has no body of its own; as a child of Vehicle its collider belongs to that kinematic
    // body, which is why Vehicle's probe is told too.
    GameObject* runner = Box("Runner", {0, 1, 0}, glm::vec3(1), vehicle);
    runner->GetComponent<Collider>()->SetTrigger(true);
    GameObject* coin = Box("Coin", {6, 1, 0});
    coin->GetComponent<Collider>()->SetTrigger(true);
    auto* coinProbe = coin->AddComponent<ContactProbe>();
    Box("Volume", {30, 0, 0}, {2, 2, 2})->GetComponent<Collider>()->SetTrigger(true);
    auto* volumeProbe = FindObject("Volume")->AddComponent<ContactProbe>();

    EXPECT_EQ(runner->GetComponent<Collider>()->attachedRigidbody(),
              vehicle->GetComponent<Rigidbody>());
    for (int i = 0; i < 60; ++i) {
        // 0.2 a step for 60 steps carries the rider from x = 0 to 12, right through the coin at 6.
        vehicle->transform().Translate({0.2f, 0, 0}, Space::World);
        Step();
    }
    EXPECT_THAT(coinProbe->seen, ElementsAre("trigger:Runner"));
    EXPECT_THAT(vehicleProbe->seen, ElementsAre("trigger:Coin"));  // from its rider
    EXPECT_THAT(volumeProbe->seen, IsEmpty());                     // two static triggers never meet
}

TEST_F(ContactEventsTest, ChildColliderReportsToItsObjectAndItsBodysObject) {
    Ground();
    GameObject* cart = CreateObject("Cart");
    cart->transform().SetPosition({0, 3, 0});
    cart->AddComponent<Rigidbody>();
    auto* cartProbe = cart->AddComponent<ContactProbe>();
    // Cart has no collider itself, so both probes' lines come from the wheel's one contact.
    GameObject* wheel = Box("Wheel", {0, 3, 0}, glm::vec3(1), cart);
    auto* wheelProbe = wheel->AddComponent<ContactProbe>();
    Step(100);
    EXPECT_THAT(wheelProbe->seen, ElementsAre("collision:Ground"));
    EXPECT_THAT(cartProbe->seen, ElementsAre("collision:Ground"));
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.05f);  // the child's box holds it up
}

TEST_F(ContactEventsTest, OnlyTheBodysColliderThatTouchedReports) {
    Box("Post", {2, 0, 0});
    GameObject* cart = CreateObject("Cart");
    cart->transform().SetPosition({0, 2, 0});
    GameObject* left = Box("Left", {-2, 2, 0}, glm::vec3(1), cart);
    GameObject* right = Box("Right", {2, 2, 0}, glm::vec3(1), cart);
    // Added after its children, so the body has to take up colliders that already exist. Only
    // Right is above the post; Left has nothing below it.
    cart->AddComponent<Rigidbody>();
    auto* leftProbe = left->AddComponent<ContactProbe>();
    auto* rightProbe = right->AddComponent<ContactProbe>();
    Step(30);
    EXPECT_THAT(rightProbe->seen, ElementsAre("collision:Post"));
    EXPECT_THAT(leftProbe->seen, IsEmpty());
}

// The parameter picks how the ball is removed: true destroys it, false deactivates it.
class MidDispatchTest : public PhysicsFixture, public testing::WithParamInterface<bool> {};

TEST_P(MidDispatchTest, ObjectRemovedDuringDispatchGetsNothingMore) {
    bool destroy = GetParam();
    auto* groundProbe = Ground()->AddComponent<ContactProbe>();  // the ground's side goes first
    GameObject* ball = Ball("Ball", {0, 2, 0});
    int ballEntries = 0;  // counted outside the ball, which may be freed
    ball->AddComponent<ContactProbe>()->onEnter = [&] { ++ballEntries; };
    // Runs inside the dispatch, before the ball's own entry is delivered; a ball told afterwards
    // would raise ballEntries.
    groundProbe->onEnter = [&] {
        if (destroy) {
            Destroy(ball);
        } else {
            ball->SetActive(false);
        }
    };
    Step(60);
    EXPECT_THAT(groundProbe->seen, ElementsAre("collision:Ball"));
    EXPECT_EQ(ballEntries, 0);
}

INSTANTIATE_TEST_SUITE_P(DestroyOrDeactivate, MidDispatchTest, testing::Bool(),
                         ::testing_support::CaseBool("Destroyed", "Deactivated"));

TEST_F(ContactEventsTest, IgnoredLayersPassThroughEachOther) {
    Ground()->SetLayer(9);
    GameObject* ball = Ball("Ball", {0, 2, 0});
    ball->SetLayer(8);
    auto* probe = ball->AddComponent<ContactProbe>();
    physics_->IgnoreLayerCollision(8, 9);
    // Set as 8, 9 and read as 9, 8: the order of the pair must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Step(60);
    // The underside of the ground's box is at y = -1, so the ball has passed it.
    EXPECT_LT(ball->transform().position().y, -1.0f);
    EXPECT_THAT(probe->seen, IsEmpty());
}

TEST_F(ContactEventsTest, BadLayersAreRefusedWithAnError) {
    LogCapture log;
    // 32 is the first number past the end; one bad layer is enough to refuse the pair, though 3 is
    // valid.
    physics_->IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0 to 31"));
    EXPECT_FALSE(physics_->GetIgnoreLayerCollision(3, 32));
}

}  // namespace
}  // namespace engine
