/*
 * Checks how angles become rotations and back, and how placements pass from parent to child. The
 * first two suites need no engine and run tables of angles in degrees through EulerToQuat and
 * QuatToEuler. The fixture boots one and sets up a moved, turned and doubled parent beside a plain
 * child, which the tests then join. Several tests read worldVersion before a move and again after
 * it, because that number is how a reader learns that a placement is out of date.
 */
#include "engine/core/transform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/case_names.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

std::string Show(glm::vec3 v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

// Compares component by component, so one coordinate outside the tolerance fails it, as does NaN.
// Returning an AssertionResult lets EXPECT_TRUE print both vectors.
testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

struct TurnCase {
    glm::vec3 euler;
    glm::vec3 axis;
    glm::vec3 turned;
};

class EulerTurnTest : public testing::TestWithParam<TurnCase> {};

// The two cases with two angles settle the order. For {90, 0, 90}, z first takes +x to +y and x
// then takes that to +z; with x first the result would be +y. For {90, 90, 0}, x takes +z to -y,
// which y leaves alone; with y first it would be +x.
TEST_P(EulerTurnTest, EulerAnglesTurnZThenXThenY) {
    EXPECT_TRUE(Near(EulerToQuat(GetParam().euler) * GetParam().axis, GetParam().turned));
}

INSTANTIATE_TEST_SUITE_P(
    Turns, EulerTurnTest,
    testing::Values(TurnCase{{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},  // forward turns to -x
                    TurnCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                    TurnCase{{-90, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // pitching up
                    TurnCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                    TurnCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},    // z before x
                    TurnCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}}),  // x before y
    [](const testing::TestParamInfo<TurnCase>& p) {
        return "Euler" + ::testing_support::CaseNumbers(p.param.euler);
    });

struct ReadBackCase {
    glm::vec3 set;
    glm::vec3 read;
};

class EulerReadBackTest : public testing::TestWithParam<ReadBackCase> {};

// The tolerance is a hundredth of a degree, looser than the default, since the angles pass through
// a float quaternion and back.
TEST_P(EulerReadBackTest, EulerAnglesReadBackFromZeroTo360) {
    EXPECT_TRUE(Near(QuatToEuler(EulerToQuat(GetParam().set)), GetParam().read, 1e-2f));
}

// Angles come back wrapped: -90 reads as 270 and 370 as 10. A tiny negative angle must read as 0,
// not as almost 360. At a pitch of 90, y and z turn about the same axis, and the whole turn is
// expected back in y.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBackTest,
                         testing::Values(ReadBackCase{{10, 20, 30}, {10, 20, 30}},
                                         ReadBackCase{{0, -90, 0}, {0, 270, 0}},
                                         ReadBackCase{{-30, 45, 200}, {330, 45, 200}},
                                         ReadBackCase{{370, 0, -0.00001f}, {10, 0, 0}},
                                         ReadBackCase{{90, 30, 0}, {90, 30, 0}}),
                         [](const testing::TestParamInfo<ReadBackCase>& p) {
                             return "Set" + ::testing_support::CaseNumbers(p.param.set);
                         });

class TransformTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The child has no position of its own, so its world position is that of "Placed".
        AddObjects("placed", {{{"name", "Placed"},
                               {"position", {1, 2, 3}},
                               {"children", nlohmann::json::array({{{"name", "Built"}}})}}});
        Boot();
        parent_ = CreateObject("Parent");
        parent_->transform().SetPosition({10, 0, 0});
        parent_->transform().SetEulerAngles({0, 90, 0});
        parent_->transform().SetLocalScale(glm::vec3(2.0f));
        child_ = CreateObject("Child");
        child_->transform().SetPosition({1, 2, 3});
    }
    GameObject* parent_ = nullptr;
    GameObject* child_ = nullptr;
};

TEST_F(TransformTest, SetParentKeepsTheWorldPlacement) {
    // World placement stays and the local one is worked out anew. Relative to the parent, (1, 2,
    // 3) is (-9, 2, 3); turned back that is (-3, 2, -9), and halved (-1.5, 1, -4.5).
    child_->SetParent(parent_, true);
    EXPECT_EQ(child_->parent(), parent_);
    EXPECT_TRUE(Near(child_->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(Near(child_->transform().forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(child_->transform().lossyScale(), glm::vec3(1.0f)));
    EXPECT_TRUE(Near(child_->transform().localPosition(),
                     parent_->transform().InverseTransformPoint({1, 2, 3})));
}

TEST_F(TransformTest, SetParentCanKeepTheLocalPlacement) {
    // The local numbers stay and the world placement changes. (1, 2, 3) is doubled to (2, 4, 6),
    // turned to (6, 4, -2) and then moved by the parent's 10 along x.
    child_->SetParent(parent_, false);
    EXPECT_TRUE(Near(child_->transform().localPosition(), {1, 2, 3}));
    // Turned a quarter right and doubled: local +z lands on world +x.
    EXPECT_TRUE(Near(child_->transform().position(), {10 + 6, 4, -2}));
    EXPECT_TRUE(Near(child_->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child_->transform().lossyScale(), glm::vec3(2.0f)));
}

TEST_F(TransformTest, ChildFollowsItsMovingParent) {
    child_->SetParent(parent_, false);
    glm::vec3 before = child_->transform().position();
    // Read before the move, so the check at the end shows that moving the parent alone raises the
    // child's version.
    uint64_t version = child_->transform().worldVersion();
    parent_->transform().Translate({0, 5, 0}, Space::World);
    EXPECT_TRUE(Near(child_->transform().position(), before + glm::vec3(0, 5, 0)));
    EXPECT_GT(child_->transform().worldVersion(), version);
}

// Placed again before anyone looks, a subtree is not marked again; whoever read a placement
// or a version anywhere below since the last move still sees the next one.
TEST_F(TransformTest, EveryMoveReachesWhatWasReadBelowItSinceTheMoveBefore) {
    child_->SetParent(parent_, false);
    GameObject* grandchild = CreateObject("Grandchild", child_);
    Transform& top = parent_->transform();
    Transform& middle = child_->transform();
    Transform& low = grandchild->transform();
    // Reading the version here matters: it makes the grandchild a reader that the next move has to
    // reach.
    uint64_t seen = low.worldVersion();
    top.Translate({0, 1, 0}, Space::World);
    // Nothing was read between these two moves, so the second may skip the marking, but the change
    // must still show below.
    top.Translate({0, 1, 0}, Space::World);
    EXPECT_NE(low.worldVersion(), seen);
    glm::vec3 at = middle.position();
    seen = low.worldVersion();
    top.Translate({0, 1, 0}, Space::World);
    EXPECT_NE(low.worldVersion(), seen);
    EXPECT_TRUE(Near(middle.position(), at + glm::vec3(0, 1, 0)));
    seen = low.worldVersion();
    // Moves the middle of the chain and then the top with no read between them. The middle goes to
    // the world origin and then up by 1, and the grandchild, which sits on it, ends at (0, 1, 0).
    middle.SetPosition({0, 0, 0});
    top.Translate({0, 1, 0}, Space::World);
    EXPECT_NE(low.worldVersion(), seen);
    EXPECT_TRUE(Near(low.position(), {0, 1, 0}));
}

// A scene file places a parent before its children are built under it.
TEST_F(TransformTest, AChildBuiltUnderAPlacedParentSeesItsFirstMove) {
    ASSERT_TRUE(scenes().LoadNow("placed"));
    GameObject* child = FindObject("Placed/Built");
    ASSERT_NE(child, nullptr);
    // The first read of the child after loading; the move that follows must be noticed although
    // the parent was already placed when the child was built.
    uint64_t seen = child->transform().worldVersion();
    FindObject("Placed")->transform().SetPosition({4, 5, 6});
    EXPECT_NE(child->transform().worldVersion(), seen);
    EXPECT_TRUE(Near(child->transform().position(), {4, 5, 6}));
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnDescendant) {
    child_->SetParent(parent_, true);
    // Accepting this would make the two objects each other's parent. The call is refused with an
    // error and parent_ stays a root.
    parent_->SetParent(child_, true);
    EXPECT_EQ(parent_->parent(), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "descendant"));
}

}  // namespace
}  // namespace engine
