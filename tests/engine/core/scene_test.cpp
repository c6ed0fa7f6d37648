/*
 * Loads, unloads and rearranges a handful of tiny scenes in a booted engine and checks which
 * objects, scenes and lifecycle hooks result. Components in those scenes note their hooks under a
 * label, so a test can compare the notes with what object and scene lookups report. LoadNow gives
 * its scene at once, while LoadScene and UnloadSceneAsync return an operation that completes only
 * as frames run, so the order of requests, checks and RunFrames calls matters. The last test
 * follows the two tree version counters instead.
 */
#include "engine/core/scene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing_support::EngineFixture;
using testing_support::HookProbe;
using testing_support::Hooks;
using testing_support::HooksOf;
using Json = nlohmann::json;

// Adds nothing to HookProbe but a type name of its own, which the scene data below can ask for.
// The label field set there prefixes the noted hooks, as in "A.OnDestroy".
class SceneProbe : public HookProbe {
  public:
    static void Reflect(ClassBuilder<SceneProbe>& c) { c.Inherit<HookProbe>(); }
};
GRIMBLE_COMPONENT(SceneProbe)

// In its first Update unloads the scene "b" in the background and looks for its object.
class SceneUnloader : public HookProbe {
  public:
    static void Reflect(ClassBuilder<SceneUnloader>& c) { c.Inherit<HookProbe>(); }
    // Static so that a test can follow the operation without finding the component that started
    // it. It outlives a test, so SetUp clears it.
    static inline AsyncOp unload;

  protected:
    void Update() override {
        // Update runs again in later frames; without this guard it would ask for a second unload
        // and replace the operation the test is watching.
        if (unload) return;
        unload = GetScenes().UnloadSceneAsync("b");
        // Looked up in the same Update as the request, so "Gone" means the objects are out of
        // reach at once and not only at the frame's end.
        Note(FindWithTag("InB") ? "StillFound" : "Gone");
    }
};
GRIMBLE_COMPONENT(SceneUnloader)

Json Object(const std::string& name, const std::string& probe,
            const std::string& type = "SceneProbe") {
    // The tag comes from the first letter of the name: "A1" and "AKeeper" are both tagged "InA",
    // "B1" is tagged "InB". The extra braces around the component make the list an array holding
    // one object.
    return {{"name", name},
            {"tag", "In" + name.substr(0, 1)},
            {"components", {{{"type", type}, {"fields", {{"label", probe}}}}}}};
}

// The order of the AddObjects calls gives the build indexes: start is 0, a is 1, b is 2 and main
// is 3. Inserting a scene before main changes the index the first test expects.
class SceneTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A handle left by an earlier test would make SceneUnloader return before it unloads
        // anything.
        SceneUnloader::unload = nullptr;
        AddObjects("start", {});
        AddObjects("a", {Object("A1", "A"), Object("AKeeper", "K")});
        AddObjects("b", {Object("B1", "B")});
        AddObjects("main", {});
        AddObjects("u", {Object("U", "U", "SceneUnloader")});
        Boot();
    }
};

TEST_F(SceneTest, BuildListNamesMatchInAnyCase) {
    EXPECT_EQ(scenes().BuildIndexOf("Main"), 3);
    EXPECT_EQ(scenes().BuildIndexOf("MAIN"), 3);
    EXPECT_EQ(scenes().BuildIndexOf("mainx"), -1);
    // The lookup ignores case, but the loaded scene carries the spelling of the build list, not
    // that of the caller.
    Scene* main = scenes().LoadNow("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), "main");
    EXPECT_EQ(main->buildIndex(), 3);
    EXPECT_EQ(scenes().GetSceneByName("mAiN"), main);

    // A load that cannot start still returns an operation, already done, so code that waits for it
    // does not wait for ever.
    AsyncOp missing = scenes().LoadScene("shop");
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "shop"));
}

TEST_F(SceneTest, LoadReplacingAllKeepsOnlyTheSurvivors) {
    scenes().LoadNow("a");
    RunFrames(1);
    DontDestroyOnLoad(FindObject("AKeeper"));
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    // Added after "a" was loaded, so the list must end up with the load of "b" alone.
    scenes().AddSceneLoadedListener(
        [&loaded](Scene& s, LoadSceneMode mode) { loaded.emplace_back(s.name(), mode); });

    AsyncOp op = scenes().LoadScene("B");
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(FindObject("A1"), nullptr);  // carried out at the end of the frame
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(FindObject("A1"), nullptr);
    EXPECT_NE(FindObject("AKeeper"), nullptr);
    EXPECT_NE(FindObject("B1"), nullptr);
    EXPECT_THAT(Hooks(), Contains("A.OnDestroy"));
    EXPECT_THAT(Hooks(), Not(Contains("K.OnDestroy")));
    // The keeper is still alive, yet whatever holds it now does not count as a loaded scene.
    ASSERT_EQ(scenes().loadedScenes().size(), 1u);
    EXPECT_EQ(scenes().activeScene()->name(), "b");
    EXPECT_THAT(loaded,
                ElementsAre(std::pair<std::string, LoadSceneMode>("b", LoadSceneMode::Single)));
}

TEST_F(SceneTest, AdditiveLoadKeepsTheLoadedScenes) {
    Scene* a = scenes().LoadNow("a");
    scenes().LoadScene("b", LoadSceneMode::Additive);
    RunFrames(1);
    ASSERT_EQ(scenes().loadedScenes().size(), 2u);
    // An additive load does not take over the active scene; "a" stays active until something else
    // changes it.
    EXPECT_EQ(scenes().activeScene(), a);
    EXPECT_NE(FindObject("A1"), nullptr);
    EXPECT_NE(FindObject("B1"), nullptr);
}

TEST_F(SceneTest, BackgroundUnloadLeavesAtOnceAndIsDestroyedAtALaterFrameEnd) {
    scenes().LoadNow("u");
    scenes().LoadNow("b", LoadSceneMode::Additive);
    // A handle rather than a pointer, because it is tested again after the object has been freed,
    // when it must read as empty.
    Handle<GameObject> b1 = FindObject("B1");
    RunFrames(1);  // its Update unloads b
    ASSERT_NE(SceneUnloader::unload, nullptr);
    EXPECT_THAT(HooksOf("U"), Contains("U.Gone"));
    // The exact list shows the halfway state: B has been disabled but not destroyed, its object
    // still exists and the operation is not done, although the scene can no longer be found by
    // name.
    EXPECT_THAT(HooksOf("B"), ElementsAre("B.Awake", "B.OnEnable", "B.Start", "B.OnDisable"));
    EXPECT_TRUE(b1);
    EXPECT_FALSE(SceneUnloader::unload->isDone());
    EXPECT_EQ(scenes().GetSceneByName("b"), nullptr);

    RunFrames(1);
    EXPECT_FALSE(b1);
    EXPECT_EQ(HooksOf("B").back(), "B.OnDestroy");
    EXPECT_TRUE(SceneUnloader::unload->isDone());
}

TEST_F(SceneTest, ObjectUnderAParentOfAnotherSceneGoesWithThatScene) {
    Scene* a = scenes().LoadNow("a");
    Scene* b = scenes().LoadNow("b", LoadSceneMode::Additive);
    GameObject* a1 = FindObject("A1");
    Handle<GameObject> moved = a1;
    // A1 was one of two roots of "a". Under B1 it takes on the scene of its new parent, which
    // leaves AKeeper as the only root there.
    a1->SetParent(FindObject("B1"));
    EXPECT_EQ(a1->scene(), b);
    EXPECT_EQ(a->rootCount(), 1);

    // A1 was loaded with "a" but now belongs to "b", so it is disabled with "b" at once and freed
    // in the frames that follow.
    scenes().UnloadSceneAsync(b);
    EXPECT_THAT(HooksOf("A"), Contains("A.OnDisable"));
    RunFrames(2);
    EXPECT_FALSE(moved);
    EXPECT_NE(FindObject("AKeeper"), nullptr);
}

TEST_F(SceneTest, MoveGameObjectToSceneTakesRootsOnly) {
    Scene* a = scenes().LoadNow("a");
    Scene* b = scenes().LoadNow("b", LoadSceneMode::Additive);
    GameObject* keeper = FindObject("AKeeper");
    // Moving a root shifts the counts from 2 and 1 to 1 and 2, and does so without disabling the
    // object on the way.
    scenes().MoveGameObjectToScene(*keeper, *b);
    EXPECT_EQ(keeper->scene(), b);
    EXPECT_EQ(a->rootCount(), 1);
    EXPECT_EQ(b->rootCount(), 2);
    EXPECT_THAT(HooksOf("K"), Not(Contains("K.OnDisable")));

    // As a child of B1 the keeper is no longer a root, so the next move is refused with an error
    // and it stays in "b".
    keeper->SetParent(FindObject("B1"));
    scenes().MoveGameObjectToScene(*keeper, *a);
    EXPECT_EQ(keeper->scene(), b);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "root"));
}

// The interface keeps its plan of a canvas while play makes and frees objects elsewhere: the
// version moves with every kind of change in or under a watched object, and with none outside.
TEST_F(SceneTest, TheWatchedTreesVersionMovesOnlyWithChangesUnderAWatchedObject) {
    ASSERT_TRUE(scenes().LoadNow("main"));
    GameObject* watched = CreateObject("Watched");
    GameObject* inside = CreateObject("Inside", watched);
    GameObject* sibling = CreateObject("Sibling", watched);
    GameObject* outside = CreateObject("Outside");
    auto* probe = inside->AddComponent<SceneProbe>();
    watched->Watch();
    struct Case {
        const char* change;
        std::function<void()> make;
        bool moves;
    };
    // The cases run in order on one set of objects and build on each other: the probe is disabled
    // before it is destroyed, its removal needs the frame after that, and "outside" must be moved
    // in before it can be moved out.
    const Case cases[] = {
        {"an object made elsewhere", [&] { CreateObject("Elsewhere", outside); }, false},
        {"a component added elsewhere", [&] { outside->AddComponent<SceneProbe>(); }, false},
        {"an object switched elsewhere", [&] { outside->SetActive(false); }, false},
        {"an object destroyed and freed elsewhere",
         [&] {
             // Destroy and the frame that frees the object share one case, so neither half may
             // touch the watched version.
             Destroy(CreateObject("Gone"));
             RunFrames(1);
         },
         false},
        {"an object made inside", [&] { CreateObject("New", inside); }, true},
        {"a component added inside", [&] { inside->AddComponent<SceneProbe>(); }, true},
        {"a behaviour disabled inside", [&] { probe->SetEnabled(false); }, true},
        {"a component removed inside", [&] { Destroy(probe); }, true},
        {"its removal at the frame's end", [&] { RunFrames(1); }, true},
        {"an object switched inside", [&] { inside->SetActive(false); }, true},
        {"siblings reordered inside", [&] { sibling->SetSiblingIndex(0); }, true},
        {"an object moved in", [&] { outside->SetParent(inside); }, true},
        {"an object moved out", [&] { outside->SetParent(nullptr); }, true},
        {"an object destroyed inside", [&] { Destroy(inside); }, true},
        {"its freeing at the frame's end", [&] { RunFrames(1); }, true},
        {"the watch ended", [&] { watched->Unwatch(); }, true},
        {"an object made under what is no longer watched", [&] { CreateObject("After", watched); },
         false},
    };
    for (const Case& c : cases) {
        // Both counters are read afresh for each case, so a change is judged alone. The general
        // counter must move even where the watched one may not, which shows that the change really
        // took place.
        uint64_t before = WatchedTreesVersion();
        uint64_t anyBefore = TreesVersion();
        c.make();
        EXPECT_EQ(WatchedTreesVersion() != before, c.moves) << c.change;
        EXPECT_NE(TreesVersion(), anyBefore) << c.change;  // it moves with every one of them
    }
}

}  // namespace
}  // namespace engine
