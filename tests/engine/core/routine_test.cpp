/*
 * Checks coroutine routines that belong to a behaviour: when they resume within a frame, what they
 * can wait for, and what ends them. A routine runs up to its first wait as soon as it is started,
 * and afterwards moves on only while frames run. Tests therefore start one, run a counted number
 * of frames and compare counters or the order of noted hooks. The frame counts rest on sixty
 * frames to a second of game time at normal scale. Timed calls by Invoke are covered at the end.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/case_names.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::EngineFixture;
using testing_support::HookProbe;
using testing_support::Hooks;

class RoutineProbe : public Behaviour {
  public:
    // Registers the coroutine under a text name, which is what StartRoutine("Count") and
    // StopRoutine("Count") look up.
    static void Reflect(ClassBuilder<RoutineProbe>& c) { c.Routine("Count", &RoutineProbe::Count); }
    int counted = 0;

  private:
    Routine Count() {
        for (;;) {
            // Counts before waiting, so the count is 1 right after the start and grows by one with
            // each frame.
            ++counted;
            co_await NextFrame{};
        }
    }
};
GRIMBLE_COMPONENT(RoutineProbe)

// Starts a routine in its first Update that waits a frame, then for the end of a frame.
class RoutineStepProbe : public HookProbe {
  public:
    static void Reflect(ClassBuilder<RoutineStepProbe>& c) { c.Inherit<HookProbe>(); }

  protected:
    // The base class notes its own Update first, so "Begin" lands after "Update" in the list.
    // begun_ keeps later frames from starting a second routine.
    void Update() override {
        HookProbe::Update();
        if (!begun_) StartRoutine(Steps());
        begun_ = true;
    }

  private:
    Routine Steps() {
        Note("Begin");
        co_await NextFrame{};
        Note("NextFrame");
        co_await EndOfFrame{};
        Note("EndOfFrame");
    }
    bool begun_ = false;
};
GRIMBLE_COMPONENT(RoutineStepProbe)

Routine SetAfter(float seconds, bool* done) {
    // The coroutine keeps its own copy of the pointer but not of the bool behind it, so the
    // caller's variable must outlive the routine.
    co_await WaitSeconds{seconds};
    *done = true;
}

// The handle and the operation are taken by value, because a coroutine goes on using its
// parameters long after the caller's expression has ended.
Routine AwaitRoutineThenOperation(RoutineHandle first, AsyncOp second, int* reached) {
    co_await first;
    *reached = 1;
    co_await second;
    *reached = 2;
}

class RoutineTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Boot();
    }
    // The object is always named "Probe"; OwnerTest relies on that name to find it under its
    // parent.
    template <class T>
    T* Make(GameObject* parent = nullptr) {
        return CreateObject("Probe", parent)->AddComponent<T>();
    }
};

struct ScaleCase {
    float scale;
    int framesBefore;  // frames after which the wait of half a second still holds
    bool resumesNext;  // whether it is over one frame later
};

class WaitSecondsTest : public RoutineTest, public testing::WithParamInterface<ScaleCase> {};

// Half a second is 30 frames at normal scale, so after 29 it still holds and after 30 it is over.
// At half scale it takes 60 frames, and at scale zero game time stands still, so even 600 frames
// do not end it.
TEST_P(WaitSecondsTest, WaitSecondsRunsOnScaledGameTime) {
    bool done = false;
    Make<RoutineProbe>()->StartRoutine(SetAfter(0.5f, &done));
    GetTime().SetTimeScale(GetParam().scale);
    RunFrames(GetParam().framesBefore);
    EXPECT_FALSE(done);
    RunFrames(1);
    EXPECT_EQ(done, GetParam().resumesNext);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaitSecondsTest,
                         testing::Values(ScaleCase{1.0f, 29, true}, ScaleCase{0.5f, 59, true},
                                         ScaleCase{0.0f, 600, false}),
                         [](const testing::TestParamInfo<ScaleCase>& p) {
                             return "Scale" + ::testing_support::CaseNumber(p.param.scale);
                         });

TEST_F(RoutineTest, NextFrameResumesAfterTheNextUpdateAndEndOfFrameAfterLateUpdate) {
    Make<RoutineStepProbe>()->label = "R";
    // Drops anything noted while the object was being created, so the list begins with the first
    // frame.
    Hooks().clear();
    RunFrames(3);
    std::vector<std::string> hooks = Hooks();
    // Fixed updates follow their own time step, so how many fall into a frame is not what this
    // test is about.
    std::erase(hooks, "R.FixedUpdate");
    // The first frame ends with R.LateUpdate after "Begin". In the second, NextFrame resumes
    // between Update and LateUpdate, and EndOfFrame comes after LateUpdate of that same frame. In
    // the third the routine is over and only the hooks remain.
    EXPECT_THAT(hooks, ElementsAre("R.Start", "R.Update", "R.Begin", "R.LateUpdate", "R.Update",
                                   "R.NextFrame", "R.LateUpdate", "R.EndOfFrame", "R.Update",
                                   "R.LateUpdate"));
}

Routine CountEndsOfFrames(int* ends) {
    for (;;) {
        co_await EndOfFrame{};
        ++*ends;
    }
}

// The end of the frame resumes every routine that waits for it, whatever became of the others:
// stopped, gone with their owner, or a behaviour without routines switched off beside them.
TEST_F(RoutineTest, EndOfFrameResumesItsRoutinesWhateverBecameOfTheOthers) {
    int kept = 0, stopped = 0, orphaned = 0;
    auto* keeper = Make<RoutineProbe>();
    auto* stopper = Make<RoutineProbe>();
    auto* doomed = Make<RoutineProbe>();
    RoutineHandle stop = stopper->StartRoutine(CountEndsOfFrames(&stopped));
    doomed->StartRoutine(CountEndsOfFrames(&orphaned));
    // Started last, so the two routines that disappear were ahead of it in starting order, and
    // their going must not make the scheduler skip it.
    keeper->StartRoutine(CountEndsOfFrames(&kept));
    RunFrames(1);
    stopper->StopRoutine(stop);
    Destroy(&doomed->gameObject());
    Make<RoutineProbe>()->gameObject().SetActive(false);
    RunFrames(3);
    // One frame with all three and then three more make 4. The other two stay at 1, so even the
    // frame in which they were stopped or destroyed does not resume them again.
    EXPECT_EQ(kept, 4);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(orphaned, 1);
}

TEST_F(RoutineTest, WaitsForAnotherRoutineAndForAnOperation) {
    auto* probe = Make<RoutineProbe>();
    bool firstDone = false;
    int reached = 0;
    auto operation = std::make_shared<AsyncOperation>();
    RoutineHandle first = probe->StartRoutine(SetAfter(0.1f, &firstDone));
    probe->StartRoutine(AwaitRoutineThenOperation(first, operation, &reached));
    // The first routine waits 0.1 seconds, which is 6 frames, so after 5 nothing has moved. The 2
    // frames that follow leave one to spare for rounding and for the routine that waits on it.
    RunFrames(5);
    EXPECT_EQ(reached, 0);
    RunFrames(2);
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(reached, 1);
    RunFrames(3);
    EXPECT_EQ(reached, 1);
    // Until this call the second wait holds however many frames pass; one frame after it the
    // routine has gone on.
    operation->Complete();
    RunFrames(1);
    EXPECT_EQ(reached, 2);
}

TEST_F(RoutineTest, NamedRoutineStartsAndStopsByNameOrHandle) {
    auto* probe = Make<RoutineProbe>();
    RoutineHandle first = probe->StartRoutine("Count");
    EXPECT_EQ(probe->counted, 1);  // ran to its first wait at once
    RunFrames(2);
    EXPECT_EQ(probe->counted, 3);
    probe->StopRoutine("Count");
    RunFrames(2);
    EXPECT_EQ(probe->counted, 3);
    EXPECT_FALSE(engine().routines().IsRunning(first));

    RoutineHandle second = probe->StartRoutine("Count");
    // Starting again added one at once, 3 to 4. Stopping by handle before any frame runs leaves it
    // there.
    probe->StopRoutine(second);
    RunFrames(2);
    EXPECT_EQ(probe->counted, 4);

    // An unknown name gives an empty handle and an error that contains the name.
    EXPECT_FALSE(probe->StartRoutine("Nope"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "Nope"));
}

// What a routine's frame holds goes with it: at once when it is stopped from outside or ends,
// and just after its resume when it stops itself, however many others wait meanwhile.
class RoutineFrameProbe : public Behaviour {
  public:
    // Counts its own destruction, which happens when the coroutine's locals are destroyed. The
    // counter lives in the probe, so the probe must outlive the routines.
    struct Held {
        int* gone;
        ~Held() { ++*gone; }
    };
    int gone = 0;
    // Known only once StartRoutine has returned. StopItself reads it after its first wait, by
    // which time the test has filled it in.
    RoutineHandle self;
    Routine Hold() {
        Held held{&gone};
        for (;;) co_await NextFrame{};
    }
    // Stops itself while it is running, when its frame cannot yet be destroyed under it. The wait
    // that follows hands control back, and nothing after it would ever run.
    Routine StopItself() {
        Held held{&gone};
        co_await NextFrame{};
        StopRoutine(self);
        co_await NextFrame{};
    }
    Routine EndAfterAFrame() {
        Held held{&gone};
        co_await NextFrame{};
    }
};

TEST_F(RoutineTest, AStoppedOrFinishedRoutineLetsGoOfItsFrame) {
    auto* probe = Make<RoutineFrameProbe>();
    std::vector<RoutineHandle> waiting;
    waiting.reserve(5);
    for (int i = 0; i < 5; ++i) waiting.push_back(probe->StartRoutine(probe->Hold()));
    probe->StopRoutine(waiting[2]);
    EXPECT_EQ(probe->gone, 1);
    probe->self = probe->StartRoutine(probe->StopItself());
    probe->StartRoutine(probe->EndAfterAFrame());
    RunFrames(1);
    // The stopped Hold made 1; the routine that stopped itself and the one that ran to its end
    // make 3. Four of the five Holds are left, and stopping those brings the count to 7.
    EXPECT_EQ(probe->gone, 3);
    EXPECT_EQ(engine().routines().runningCount(), 4);
    probe->StopAllRoutines();
    EXPECT_EQ(probe->gone, 7);
    EXPECT_EQ(engine().routines().runningCount(), 0);
}

enum class OwnerChange { DeactivateParent, Destroy, Disable };

struct OwnerCase {
    OwnerChange change;
    bool keepsRunning;
};

class OwnerTest : public RoutineTest, public testing::WithParamInterface<OwnerCase> {};

// Switching the owner's object off, even through its parent, ends the routine for good, and so
// does destroying it. Disabling only the behaviour does not.
TEST_P(OwnerTest, RoutineEndsWithItsOwnersObject) {
    GameObject* parent = CreateObject("Parent");
    auto* probe = Make<RoutineProbe>(parent);
    probe->StartRoutine("Count");
    RunFrames(2);
    ASSERT_EQ(probe->counted, 3);
    switch (GetParam().change) {
        case OwnerChange::DeactivateParent:
            parent->SetActive(false);
            break;
        case OwnerChange::Destroy:
            Destroy(&probe->gameObject());
            break;
        case OwnerChange::Disable:
            probe->SetEnabled(false);
            break;
    }
    // After Destroy the probe must not be touched, so that case looks for the child through the
    // parent instead.
    if (GetParam().change != OwnerChange::Destroy) {
        RunFrames(2);
        parent->SetActive(true);
        RunFrames(2);
        // The count was 3. A routine that keeps running adds one in each of the four frames and
        // reaches 7; a stopped one stays at 3 although its parent is active again, so reactivation
        // does not revive it.
        EXPECT_EQ(probe->counted, GetParam().keepsRunning ? 7 : 3);
    } else {
        RunFrames(1);
        EXPECT_FALSE(parent->FindChild("Probe"));
    }
    EXPECT_EQ(engine().routines().runningCount(), GetParam().keepsRunning ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, OwnerTest,
                         testing::Values(OwnerCase{OwnerChange::DeactivateParent, false},
                                         OwnerCase{OwnerChange::Destroy, false},
                                         OwnerCase{OwnerChange::Disable, true}),
                         [](const testing::TestParamInfo<OwnerCase>& p) -> std::string {
                             switch (p.param.change) {
                                 case OwnerChange::DeactivateParent:
                                     return "DeactivateParent";
                                 case OwnerChange::Destroy:
                                     return "Destroy";
                                 case OwnerChange::Disable:
                                     return "Disable";
                             }
                             return "Unknown";
                         });

TEST_F(RoutineTest, InvokeRepeatingKeepsToItsSchedule) {
    auto* probe = Make<RoutineProbe>();
    int calls = 0;
    int once = 0;
    probe->InvokeRepeating([&calls] { ++calls; }, 0.03f, 0.04f);
    probe->Invoke([&once] { ++once; }, 0.05f);
    // One frame is 0.0167 seconds, before the first call at 0.03; the second frame reaches 0.0333
    // and makes it.
    RunFrames(1);
    EXPECT_EQ(calls, 0);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    RunFrames(58);  // one second: calls at 0.03, 0.07 ... 0.99
    // Each call is due 0.04 after the previous due time, not after the frame that made it.
    // Counting from the frame would stretch each gap from 2.4 frames to 3 and give only 20 calls.
    EXPECT_EQ(calls, 25);
    EXPECT_EQ(once, 1);
    probe->CancelInvokes();
    // Long enough for four more calls, at 1.03 to 1.15, had they not been cancelled.
    RunFrames(10);
    EXPECT_EQ(calls, 25);
}

}  // namespace
}  // namespace engine
