// The object pools: copies made at start, inactive, under the right parent; the hand-out
// order, exhaustion, return by deactivation, a reused copy not starting again, the static
// registries, and a pool with a missing template or holder.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/combat/ObjectPool.h"
#include "game/combat/ObjectPool1.h"
#include "game/combat/ObjectPool2.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::testing_support::HooksNamed;
using nlohmann::json;

// Loads small levels holding object pools and checks which copies they make, hand out and
// register. The probe component sits on the pooled template and records its engine hooks, which
// HooksNamed reads back to count starts, enables and destroys. Pool and Under build the json for a
// level, and Play writes it, boots the engine, loads the level and runs one frame, so pools are
// ready when it returns. The static registries outlive a test, so SetUp resets them first.
class PoolPieceProbe : public engine::testing_support::HookProbe {
  public:
    static void Reflect(engine::ClassBuilder<PoolPieceProbe>& c) {
        c.Inherit<engine::testing_support::HookProbe>();
    }
};
// Registers the probe with the engine, so the template can name it as a component type in json.
GRIMBLE_COMPONENT(PoolPieceProbe)

json One(json element) {  // a list of one, whatever the compiler makes of braces
    json list = json::array();
    list.push_back(std::move(element));
    return list;
}

// A null tmpl makes a pool with no template. The pool stands away from the origin, so a copy's
// local and world positions differ.
json Pool(const std::string& type, const std::string& name, int amount,
          const json& tmpl = json{{"asset", "Piece"}}) {
    return {{"name", name},
            {"position", {5, 0, 0}},
            {"components", One({{"type", type},
                                {"fields", {{"objectToPool", tmpl}, {"amountToPool", amount}}}})}};
}

// Nests child under the given chain of names, outermost first.
json Under(std::vector<std::string> names, json child) {
    // Wraps from the innermost name outwards: for {"A", "B"} the child goes into B first, then B
    // into A.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        child = json{{"name", *it}, {"children", One(child)}};
    }
    return child;
}

class ObjectPools : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ObjectPool::SharedInstance = nullptr;
        ObjectPool1::SharedInstance = nullptr;
        ObjectPool2::SharedInstance5.clear();
        // The position is not zero, so a test can tell a pool that keeps the template's offset
        // from one that clears it.
        AddTemplate("Piece", {{"name", "Piece"},
                              {"position", {0, 1, 2}},
                              {"components", One({{"type", "PoolPieceProbe"}})}});
    }

    // Content has to be added before Boot. A failed ASSERT here leaves only this helper; the
    // calling test carries on.
    void Play(std::vector<json> objects) {
        AddObjects("level", std::move(objects));
        Boot();
        ASSERT_TRUE(scenes().LoadNow("level"));
        RunFrames(1);
    }

    template <class P>
    P* PoolNamed(const std::string& path) {
        // Takes a name or a slash-separated path, and gives null when the object or its component
        // is absent.
        GameObject* o = engine::FindObject(path);
        return o ? o->GetComponent<P>() : nullptr;
    }
};

TEST_F(ObjectPools, HandsOutTheFirstFreeCopyAndNothingWhenAllAreBusy) {
    Play({Pool("ObjectPool1", "Left", 3)});
    auto* pool = PoolNamed<ObjectPool1>("Left");
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    for (const auto& copy : pool->pooledObjects) EXPECT_FALSE(copy->activeSelf());

    pool->pooledObjects[0]->SetActive(true);
    pool->pooledObjects[1]->SetActive(true);
    // The search goes by list index: copies 0 and 1 are busy, so 2 is next. Further down, giving
    // back 1 makes it the first free one again.
    EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[2].Get());
    pool->pooledObjects[2]->SetActive(true);
    EXPECT_EQ(pool->GetPooledObject(), nullptr);

    pool->pooledObjects[1]->SetActive(false);  // given back
    EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[1].Get());
}

// Asking for a copy does not reserve it. A taker has to activate it before the next request, or
// both get the same object.
TEST_F(ObjectPools, ACopyNotActivatedByItsTakerIsHandedOutAgain) {
    Play({Pool("ObjectPool1", "Left", 2)});
    auto* pool = PoolNamed<ObjectPool1>("Left");
    GameObject* first = pool->GetPooledObject();
    EXPECT_EQ(pool->GetPooledObject(), first);
}

TEST_F(ObjectPools, ACopyUnderAnInactiveParentCountsAsFree) {
    Play({Pool("ObjectPool1", "Left", 1)});
    auto* pool = PoolNamed<ObjectPool1>("Left");
    GameObject* copy = pool->GetPooledObject();
    copy->SetActive(true);
    // The copy's own flag stays on while its parent goes off, so the pool must judge by the state
    // in the hierarchy and not by activeSelf.
    pool->gameObject().SetActive(false);
    EXPECT_EQ(pool->GetPooledObject(), copy);
}

TEST_F(ObjectPools, AReusedCopyStartsOnceAndIsNeverDestroyed) {
    Play({Pool("ObjectPool1", "Left", 1)});
    auto* pool = PoolNamed<ObjectPool1>("Left");
    EXPECT_TRUE(HooksNamed("Start").empty());  // made inactive before its first frame
    for (int round = 0; round < 3; ++round) {
        GameObject* copy = pool->GetPooledObject();
        ASSERT_NE(copy, nullptr);
        copy->SetActive(true);
        // Start runs on a frame after activation, so each use gets frames to show whether a reused
        // copy would start again.
        RunFrames(2);
        copy->SetActive(false);
        RunFrames(1);
    }
    EXPECT_EQ(HooksNamed("Start").size(), 1u);
    // One enable at creation plus three rounds makes four, while Start stays at one.
    EXPECT_EQ(HooksNamed("OnEnable").size(), 4u);  // at creation, then each of three uses
    EXPECT_TRUE(HooksNamed("OnDestroy").empty());
    EXPECT_NE(pool->pooledObjects[0].Get(), nullptr);
}

TEST_F(ObjectPools, EachKindPutsItsCopiesWhereItSays) {
    // ObjectPool places its copies under the ancestor four levels up: from Forward that is C, B,
    // A, then Level.
    Play({Under({"Level", "A", "B", "C"}, Pool("ObjectPool", "Forward", 1)),
          Pool("ObjectPool1", "Left", 1), Pool("ObjectPool2", "Enemies", 1)});
    GameObject* forward = PoolNamed<ObjectPool>("Level/A/B/C/Forward")->pooledObjects[0].Get();
    GameObject* left = PoolNamed<ObjectPool1>("Left")->pooledObjects[0].Get();
    GameObject* enemy = PoolNamed<ObjectPool2>("Enemies")->pooledObjects[0].Get();

    EXPECT_EQ(forward->parent(), engine::FindObject("Level"));
    EXPECT_EQ(forward->transform().localPosition(), glm::vec3(0, 1, 2));
    EXPECT_EQ(left->parent(), engine::FindObject("Left"));
    EXPECT_EQ(left->transform().localPosition(), glm::vec3(0, 1, 2));
    EXPECT_EQ(enemy->parent(), engine::FindObject("Enemies"));
    // Unlike the other two kinds, ObjectPool2 puts its copies at its own origin and drops the
    // template's {0, 1, 2}.
    EXPECT_EQ(enemy->transform().localPosition(), glm::vec3(0));
}

TEST_F(ObjectPools, SharedInstanceIsThePoolCreatedLast) {
    Play({Under({"L1", "A", "B", "C"}, Pool("ObjectPool", "First", 1)),
          Under({"L2", "A", "B", "C"}, Pool("ObjectPool", "Second", 1)),
          Pool("ObjectPool1", "Left1", 1), Pool("ObjectPool1", "Left2", 1)});
    // Pools are created in the order the level lists them, so each later one of a kind replaces
    // the earlier as SharedInstance. The two kinds keep separate instances.
    EXPECT_EQ(ObjectPool::SharedInstance.Get(), PoolNamed<ObjectPool>("L2/A/B/C/Second"));
    EXPECT_EQ(ObjectPool1::SharedInstance.Get(), PoolNamed<ObjectPool1>("Left2"));
}

TEST_F(ObjectPools, ADestroyedEnemyPoolTakesOutOnlyItsOwnEntry) {
    Play({Pool("ObjectPool2", "Enemies1", 1), Pool("ObjectPool2", "Enemies2", 1)});
    ASSERT_EQ(ObjectPool2::SharedInstance5.size(), 2u);
    EXPECT_EQ(ObjectPool2::SharedInstance5[0].Get(), PoolNamed<ObjectPool2>("Enemies1"));
    EXPECT_EQ(ObjectPool2::SharedInstance5[1].Get(), PoolNamed<ObjectPool2>("Enemies2"));

    engine::Destroy(engine::FindObject("Enemies1"));
    // Destruction takes effect during the frame, so the registry is read only after it. The second
    // pool's entry then moves from index 1 to 0.
    RunFrames(1);
    ASSERT_EQ(ObjectPool2::SharedInstance5.size(), 1u);
    EXPECT_EQ(ObjectPool2::SharedInstance5[0].Get(), PoolNamed<ObjectPool2>("Enemies2"));
}

TEST_F(ObjectPools, APoolWithoutTemplateOrHolderSaysSoAndHandsOutNothing) {
    // The first pool gets a null template. The second has only two ancestors, B and A, where four
    // are needed.
    Play({Pool("ObjectPool1", "NoTemplate", 2, nullptr),
          Under({"A", "B"}, Pool("ObjectPool", "TooShallow", 2))});
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "'NoTemplate' has no objectToPool"));
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Error, "'TooShallow' needs an ancestor four levels up"));
    // A pool that could not be filled answers like an exhausted one, with null, so callers need
    // only one check.
    EXPECT_EQ(PoolNamed<ObjectPool1>("NoTemplate")->GetPooledObject(), nullptr);
    EXPECT_EQ(PoolNamed<ObjectPool>("A/B/TooShallow")->GetPooledObject(), nullptr);
}

}  // namespace
}  // namespace game
