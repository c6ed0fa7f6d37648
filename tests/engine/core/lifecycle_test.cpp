/*
 * Boots a headless engine on small scenes written by each test, runs frames of chosen length and
 * compares the hooks that behaviours wrote into one shared log with the expected order. The probe
 * classes are registered so that scene files can create them by type name, and their labels tell
 * the log lines apart. Loading a scene already wakes its active behaviours, so tests interested in
 * later hooks clear the log after loading or after a first frame. Frame lengths matter: a short
 * frame may hold no physics step, while a longer one holds one or several.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::EngineFixture;
using testing_support::HookProbe;
using testing_support::Hooks;
using testing_support::HooksNamed;
using testing_support::HooksOf;
using Json = nlohmann::json;

class LifeProbe : public HookProbe {
  public:
    // The label belongs to the base class, so without this call a scene file could not set it.
    static void Reflect(ClassBuilder<LifeProbe>& c) { c.Inherit<HookProbe>(); }
};
GRIMBLE_COMPONENT(LifeProbe)

class EarlyLifeProbe : public HookProbe {
  public:
    static void Reflect(ClassBuilder<EarlyLifeProbe>& c) {
        c.Inherit<HookProbe>().ExecutionOrder(-10);
    }
};
GRIMBLE_COMPONENT(EarlyLifeProbe)

// Switches its target on in its first physics step.
class LifeActivator : public HookProbe {
  public:
    static void Reflect(ClassBuilder<LifeActivator>& c) {
        c.Inherit<HookProbe>().Field("target", &LifeActivator::target);
    }
    Handle<GameObject> target;

  protected:
    void FixedUpdate() override {
        // The override hides the base hook, so it is called by name to keep the step in the log.
        HookProbe::FixedUpdate();
        // The handle is tested before use, as it may be empty or its object gone; the second test
        // leaves an object that is already on alone in later steps.
        if (target && !target->activeSelf()) target->SetActive(true);
    }
};
GRIMBLE_COMPONENT(LifeActivator)

// The keep-one-alive pattern: a second copy destroys itself as it wakes.
class LifeSingleton : public HookProbe {
  public:
    static void Reflect(ClassBuilder<LifeSingleton>& c) { c.Inherit<HookProbe>(); }
    // Shared by all copies and outliving each test's engine, so the fixture resets it before every
    // test.
    static inline Handle<LifeSingleton> instance;

  protected:
    void Awake() override {
        HookProbe::Awake();
        // The first copy finds the handle empty and takes it. The second finds the first there,
        // asks for its whole object to be destroyed and leaves the handle as it was.
        if (instance && instance.Get() != this) {
            Destroy(&gameObject());
            return;
        }
        instance = this;
    }
};
GRIMBLE_COMPONENT(LifeSingleton)

// Logs its frame phases and runs a routine in each of the two routine phases.
class FrameOrderProbe : public HookProbe {
  public:
    static void Reflect(ClassBuilder<FrameOrderProbe>& c) { c.Inherit<HookProbe>(); }

  protected:
    // Replaces the base hook without calling it, so this probe logs no Start line.
    void Start() override {
        StartRoutine(EveryFrame());
        StartRoutine(EveryFrameEnd());
    }

  private:
    Routine EveryFrame() {
        for (;;) {
            // The wait comes before the note, so the first "Routine" line appears a frame after
            // the routine was started, not during Start.
            co_await NextFrame{};
            Note("Routine");
        }
    }
    Routine EveryFrameEnd() {
        for (;;) {
            co_await EndOfFrame{};
            Note("EndOfFrame");
        }
    }
};
GRIMBLE_COMPONENT(FrameOrderProbe)

// Behaviours with some of the per-frame hooks of their own: the world calls only those.
class QuietProbe : public Behaviour {
  public:
    static void Reflect(ClassBuilder<QuietProbe>& c) { c.Field("label", &QuietProbe::label); }
    std::string label = "?";

  protected:
    void Note(const char* hook) const { Hooks().push_back(label + "." + hook); }
};
GRIMBLE_COMPONENT(QuietProbe)

class FixedOnlyProbe : public QuietProbe {
  public:
    static void Reflect(ClassBuilder<FixedOnlyProbe>& c) { c.Inherit<QuietProbe>(); }

  private:
    void FixedUpdate() override { Note("FixedUpdate"); }
};
GRIMBLE_COMPONENT(FixedOnlyProbe)

class UpdateProbe : public QuietProbe {
  public:
    static void Reflect(ClassBuilder<UpdateProbe>& c) { c.Inherit<QuietProbe>(); }
    void Update() override { Note("Update"); }
};

class InheritedUpdateProbe : public UpdateProbe {
  public:
    // Goes straight to QuietProbe, where the label is declared; UpdateProbe adds no field of its
    // own.
    static void Reflect(ClassBuilder<InheritedUpdateProbe>& c) { c.Inherit<QuietProbe>(); }

  protected:
    void LateUpdate() override { Note("LateUpdate"); }
};
GRIMBLE_COMPONENT(InheritedUpdateProbe)

static_assert(BehaviourHooks::Of<QuietProbe>() == 0);
// The hook masks are worked out at compile time from the overrides, whatever their access:
// FixedUpdate is private here, Update public and LateUpdate protected.
static_assert(BehaviourHooks::Of<FixedOnlyProbe>() == kFixedUpdateHook);
static_assert(BehaviourHooks::Of<UpdateProbe>() == kUpdateHook);
// An override inherited from a class in between counts too: Update comes from UpdateProbe and
// LateUpdate from the class itself.
static_assert(BehaviourHooks::Of<InheritedUpdateProbe>() == (kUpdateHook | kLateUpdateHook));
static_assert(BehaviourHooks::Of<HookProbe>() == kEveryHook);

class LoggingServer : public Server {
  public:
    void PhysicsStep(float) override { Hooks().push_back("server.PhysicsStep"); }
    void Render() override { Hooks().push_back("server.Render"); }
};

Json Probe(const std::string& type, const std::string& label, const Json& extra = Json::object()) {
    Json c = {{"type", type}, {"fields", {{"label", label}}}};
    // Replaces whole top-level keys and does not merge inside them, so an extra that brings its
    // own "fields" must repeat the label.
    c.update(extra);
    return c;
}

Json Object(const std::string& name, const std::vector<Json>& components,
            const std::vector<Json>& children = {}) {
    return {{"name", name}, {"components", Json(components)}, {"children", Json(children)}};
}

class LifecycleTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A handle left by an earlier test must not decide which copy counts as the first in this
        // one.
        LifeSingleton::instance = nullptr;
    }
};

TEST_F(LifecycleTest, LoadWakesEveryBehaviourInFileOrderBeforeAnyStart) {
    AddObjects(
        "level",
        {Object("A", {Probe("LifeProbe", "A1"), Probe("LifeProbe", "A2")},
                {Object("B", {Probe("LifeProbe", "B")}, {Object("C", {Probe("LifeProbe", "C")})})}),
         Object("D", {Probe("LifeProbe", "D")})});
    Boot();
    ASSERT_NE(scenes().LoadNow("level"), nullptr);
    // The walk is depth first: A's components, then B and C beneath it, then D. Each behaviour
    // gets Awake and OnEnable as a pair before the next one wakes.
    EXPECT_THAT(Hooks(),
                ElementsAre("A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B.Awake",
                            "B.OnEnable", "C.Awake", "C.OnEnable", "D.Awake", "D.OnEnable"));
    Hooks().clear();
    RunFrames(1);
    EXPECT_THAT(HooksNamed("Start"),
                ElementsAre("A1.Start", "A2.Start", "B.Start", "C.Start", "D.Start"));
    EXPECT_EQ(Hooks().front(), "A1.Start");
}

struct FirstFrame {
    float length;
    const char* firstHook;  // the first after Start
};

class StartTest : public LifecycleTest, public testing::WithParamInterface<FirstFrame> {};

TEST_P(StartTest, StartComesOnceBeforeTheFirstStepOrFrame) {
    AddObjects("level", {Object("P", {Probe("LifeProbe", "P")})});
    Boot();
    scenes().LoadNow("level");
    // A frame of 0.01 s is too short for a physics step, so Update follows Start; 0.05 s holds a
    // step, so FixedUpdate comes first.
    engine().RunFrame(GetParam().length);
    RunFrames(10);
    std::vector<std::string> hooks = HooksOf("P");
    ASSERT_GE(hooks.size(), 4u);
    // Entries 0 and 1 are Awake and OnEnable from loading, which makes Start the third line.
    EXPECT_EQ(hooks[2], "P.Start");
    EXPECT_EQ(hooks[3], GetParam().firstHook);
    EXPECT_EQ(HooksNamed("Start").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(StepOrFrame, StartTest,
                         testing::Values(FirstFrame{0.01f, "P.Update"},
                                         FirstFrame{0.05f, "P.FixedUpdate"}),
                         [](const testing::TestParamInfo<FirstFrame>& p) {
                             // Builds the test's name from the hook: "P.Update" is cut after the
                             // dot and becomes "UpdateFirst".
                             std::string hook = p.param.firstHook;
                             return hook.substr(hook.find('.') + 1) + "First";
                         });

TEST_F(LifecycleTest, ObjectSwitchedOnInAStepWakesThenAndStartsBeforeItsOwnFirstStep) {
    AddObjects(
        "level",
        {Object("Switch", {Probe("LifeActivator", "S",
                                 {{"fields", {{"label", "S"}, {"target", {{"ref", "late"}}}}}})}),
         {{"name", "Late"},
          {"id", "late"},
          {"active", false},
          {"components", Json::array({Probe("LifeProbe", "L")})}}});
    Boot();
    scenes().LoadNow("level");
    EXPECT_TRUE(HooksOf("L").empty());  // inactive: not awake
    engine().RunFrame(0.06f);           // three steps: switched on in the first
    // The step that switches L on is not one of its own: of three steps the remaining two reach
    // it, with Start ahead of them.
    EXPECT_THAT(HooksOf("L"), ElementsAre("L.Awake", "L.OnEnable", "L.Start", "L.FixedUpdate",
                                          "L.FixedUpdate", "L.Update", "L.LateUpdate"));
}

TEST_F(LifecycleTest, SwitchingOffAndOnFiresDisableAndEnableButNeverASecondStart) {
    AddObjects("level", {Object("P", {Probe("LifeProbe", "P")},
                                {Object("Child", {Probe("LifeProbe", "Q")})})});
    Boot();
    scenes().LoadNow("level");
    RunFrames(1);
    GameObject* p = FindObject("P");
    auto* q = p->FindChild("Child")->GetComponent<LifeProbe>();
    Hooks().clear();

    p->SetActive(false);
    EXPECT_THAT(Hooks(), ElementsAre("P.OnDisable", "Q.OnDisable"));
    q->SetEnabled(false);  // already off through its parent: nothing to tell it
    p->SetActive(true);
    // Q does not come back with its parent, because its own switch was turned off meanwhile.
    EXPECT_THAT(Hooks(), ElementsAre("P.OnDisable", "Q.OnDisable", "P.OnEnable"));
    q->SetEnabled(true);
    EXPECT_EQ(Hooks().back(), "Q.OnEnable");
    RunFrames(2);
    EXPECT_TRUE(HooksNamed("Start").empty());
    // Two probes over two frames make four updates, so both really run again.
    EXPECT_EQ(HooksNamed("Update").size(), 4u);
}

TEST_F(LifecycleTest, ExecutionOrderLeadsEveryHook) {
    // File order A B C D; orders 5 (file), 0, -10 (class), -20 (file).
    AddObjects("level", {Object("O", {Probe("LifeProbe", "A", {{"executionOrder", 5}}),
                                      Probe("LifeProbe", "B"), Probe("EarlyLifeProbe", "C"),
                                      Probe("LifeProbe", "D", {{"executionOrder", -20}})})});
    Boot();
    scenes().LoadNow("level");
    // Long enough for one physics step, without which no FixedUpdate lines would be there to
    // compare.
    engine().RunFrame(0.02f);
    for (const char* hook : {"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}) {
        SCOPED_TRACE(hook);
        std::string h = std::string(".") + hook;
        // Lower numbers go first: D at -20, C at -10, B at the default 0, A at 5. The file's
        // number for D applies to a class that declares none.
        EXPECT_THAT(HooksNamed(hook), ElementsAre("D" + h, "C" + h, "B" + h, "A" + h));
    }
}

TEST_F(LifecycleTest, EachHookReachesTheClassesThatHaveItInExecutionOrder) {
    AddObjects("level", {Object("O", {Probe("LifeProbe", "A", {{"executionOrder", 5}}),
                                      Probe("QuietProbe", "Q"), Probe("FixedOnlyProbe", "F"),
                                      Probe("InheritedUpdateProbe", "I"),
                                      Probe("FixedOnlyProbe", "E", {{"executionOrder", -5}})})});
    Boot();
    scenes().LoadNow("level");
    // Added after the scene's own components with the default order 0, so M comes after I, its
    // equal in order, but still before A at 5.
    FindObject("O")->AddComponent<InheritedUpdateProbe>()->label = "M";  // made in code
    engine().RunFrame(0.02f);
    EXPECT_THAT(HooksNamed("FixedUpdate"),
                ElementsAre("E.FixedUpdate", "F.FixedUpdate", "A.FixedUpdate"));
    EXPECT_THAT(HooksNamed("Update"), ElementsAre("I.Update", "M.Update", "A.Update"));
    EXPECT_THAT(HooksNamed("LateUpdate"),
                ElementsAre("I.LateUpdate", "M.LateUpdate", "A.LateUpdate"));
    EXPECT_TRUE(HooksOf("Q").empty());
}

TEST_F(LifecycleTest, DestroyWaitsForTheFrameEndAndSilencesAllButOnDestroy) {
    AddObjects("level", {Object("P", {Probe("LifeProbe", "P")},
                                {Object("Child", {Probe("LifeProbe", "Q")})})});
    Boot();
    scenes().LoadNow("level");
    RunFrames(1);
    GameObject* p = FindObject("P");
    Handle<GameObject> object = p;
    Handle<LifeProbe> child = p->FindChild("Child")->GetComponent<LifeProbe>();
    Hooks().clear();

    Destroy(p);
    EXPECT_TRUE(object);  // still there until the frame ends
    EXPECT_EQ(FindObject("P"), p);
    // Switching off an object already marked for destruction must log no OnDisable; the expected
    // list below would show it.
    p->SetActive(false);
    RunFrames(1);
    // The frame runs in full, yet neither probe gets an Update, and the child goes with its
    // parent.
    EXPECT_THAT(Hooks(), ElementsAre("P.OnDestroy", "Q.OnDestroy"));
    EXPECT_FALSE(object);
    EXPECT_FALSE(child);
    EXPECT_EQ(FindObject("P"), nullptr);
}

TEST_F(LifecycleTest, CopyDestroyingItselfAsItWakesNeverStarts) {
    AddObjects("level", {Object("First", {Probe("LifeSingleton", "S1")}),
                         Object("Second", {Probe("LifeSingleton", "S2")})});
    Boot();
    scenes().LoadNow("level");
    RunFrames(3);
    // No OnEnable either: the destruction asked for in Awake already silences the hook that would
    // follow it.
    EXPECT_THAT(HooksOf("S2"), ElementsAre("S2.Awake", "S2.OnDestroy"));
    // One update in each of three frames, all from S1.
    EXPECT_EQ(HooksNamed("Update").size(), 3u);
    EXPECT_EQ(FindObject("Second"), nullptr);
}

TEST_F(LifecycleTest, DestroyWithADelayWaitsThatMuchGameTime) {
    AddObjects("level", {Object("P", {Probe("LifeProbe", "P")})});
    Boot();
    scenes().LoadNow("level");
    Handle<GameObject> p = FindObject("P");
    // Five frames make about 0.083 s, still short of the delay, and six make 0.1 s.
    Destroy(p.Get(), 0.09f);  // 60 frames a second: due in the sixth frame
    RunFrames(5);
    EXPECT_TRUE(p);
    RunFrames(1);
    EXPECT_FALSE(p);
    // The sixth frame still updates the object, since it is removed at the end of that frame.
    EXPECT_EQ(HooksNamed("Update").size(), 6u);
    EXPECT_EQ(Hooks().back(), "P.OnDestroy");
}

TEST_F(LifecycleTest, FrameRunsItsPhasesInOrder) {
    AddObjects("level", {Object("Clock", {Probe("FrameOrderProbe", "P")}),
                         Object("Doomed", {Probe("LifeProbe", "D")})});
    AddObjects("extra", {});
    AddTemplate("Thing", {{"name", "Thing"}});
    Boot();
    engine().AddServer(std::make_unique<LoggingServer>());
    scenes().LoadNow("level");
    // A first frame gets Start out of the way and brings both routines to their waits, so the
    // frame measured next shows just the regular phases.
    engine().RunFrame(0.02f);
    Hooks().clear();

    // Destruction, scene load and template are all requested before the frame, so their places in
    // the log show when the frame deals with each, not the order of asking.
    Destroy(FindObject("Doomed"));
    scenes().LoadScene("extra", LoadSceneMode::Additive);
    scenes().AddSceneLoadedListener(
        [](Scene&, LoadSceneMode) { Hooks().push_back("scene.Loaded"); });
    GetLoader().InstantiateAsync("Thing", {}, {})->OnCompleted([] {
        Hooks().push_back("loader.Done");
    });
    engine().RunFrame(0.02f);
    EXPECT_THAT(Hooks(), ElementsAre("P.FixedUpdate", "server.PhysicsStep", "loader.Done",
                                     "P.Update", "P.Routine", "P.LateUpdate", "server.Render",
                                     "P.EndOfFrame", "D.OnDestroy", "scene.Loaded"));
}

}  // namespace
}  // namespace engine
