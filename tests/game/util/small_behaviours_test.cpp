// The small behaviours scenes attach: Rotate's direction and rate, DestroyAfterSec's scaled
// two seconds and restored time scale, and ActivateAndDeactivateForExample's once-a-second
// replay of its objects' start-up.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/util/ActivateAndDeactivateForExample.h"
#include "game/util/DestroyAfterSec.h"
#include "game/util/Rotate.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::testing_support::HooksOf;
using nlohmann::json;

// A hook probe under a type name of its own, so that scene data can attach it. Inheriting the
// reflected fields is what lets the data set its label.
class SwitchedProbe : public engine::testing_support::HookProbe {
  public:
    static void Reflect(engine::ClassBuilder<SwitchedProbe>& c) {
        c.Inherit<engine::testing_support::HookProbe>();
    }
};
GRIMBLE_COMPONENT(SwitchedProbe)

class SmallBehaviours : public engine::testing_support::EngineFixture {
  protected:
    void BootEmpty() {
        AddObjects("empty", {});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("empty"));
    }
    // Each recorded line is the label, a dot and the hook, such as "a.OnEnable". The whole line is
    // compared, so a hook whose name merely contains another is not counted.
    int Count(const std::string& label, const std::string& hook) {
        int n = 0;
        for (const std::string& line : HooksOf(label)) n += line == label + "." + hook;
        return n;
    }
};

TEST_F(SmallBehaviours, RotateTurnsAboutItsZAxisOneWayOnlyUnderAParentFacingZero) {
    BootEmpty();
    struct Case {
        float parentHeading;
        bool forward;
        float zAfterOneSecond;
    };
    // A speed of 3 turns 30 degrees in the 60 frames of one second. The backward turn of -30 reads
    // as 330. The heading of 1 shows that only zero itself goes forward, not headings near it.
    const Case cases[] = {{0, true, 30}, {90, false, 330}, {180, false, 330}, {1, false, 330}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentHeading);
        GameObject* parent = engine::CreateObject("Parent");
        // The heading is set before the component exists, since it decides which way the fan
        // turns.
        parent->transform().SetLocalEulerAngles({0, c.parentHeading, 0});
        auto* rotate = engine::CreateObject("Fan", parent)->AddComponent<Rotate>();
        rotate->speed = 3.0f;
        RunFrames(60);
        EXPECT_EQ(rotate->rotationForward, c.forward);
        glm::vec3 euler = rotate->transform().localEulerAngles();
        EXPECT_NEAR(euler.z, c.zAfterOneSecond, 0.01f);
        EXPECT_NEAR(euler.x, 0.0f, 0.01f);
        EXPECT_NEAR(euler.y, 0.0f, 0.01f);
        // Takes the fan along with its parent, so each case runs without those before it.
        engine::Destroy(parent);
    }
}

TEST_F(SmallBehaviours, DestroyAfterSecWaitsTwoSecondsOfGameTimeThenRestoresNormalSpeed) {
    BootEmpty();
    engine::GetTime().SetTimeScale(0.5f);  // a blast's slow motion: 2 s of game time take 4 s
    GameObject* blast = engine::CreateObject("Blast");
    blast->AddComponent<DestroyAfterSec>();
    // The handle gives null once the object is destroyed, where the raw pointer would be left
    // dangling.
    engine::Handle<GameObject> handle(blast);
    // At half speed a frame adds 1/120 s of game time, so two seconds take 240 frames. After 235
    // the object must still be there, and ten more carry it past the mark.
    RunFrames(235);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(engine::GetTime().timeScale(), 0.5f);
    RunFrames(10);
    EXPECT_EQ(handle.Get(), nullptr);
    // The scale becomes 1, although it was 0.5 when the component was added: normal speed is set,
    // not an earlier value brought back.
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
}

// The name serves as the id that the switcher refers to and as the probe's label, so one string
// finds both the object and its hooks.
json Switched(const std::string& name, bool active) {
    json components = json::array();
    components.push_back({{"type", "SwitchedProbe"}, {"fields", {{"label", name}}}});
    return {{"name", name}, {"id", name}, {"active", active}, {"components", components}};
}

// The references keep the order of the ids, which matters because only the first three are
// switched.
json Switcher(const std::vector<std::string>& ids) {
    json refs = json::array();
    for (const std::string& id : ids) refs.push_back({{"ref", id}});
    json components = json::array();
    components.push_back(
        {{"type", "ActivateAndDeactivateForExample"}, {"fields", {{"objects", refs}}}});
    return {{"name", "Switcher"}, {"components", components}};
}

TEST_F(SmallBehaviours, ObjectsAreSwitchedOffAndOnAgainOnceASecond) {
    AddObjects("level", {Switched("a", false), Switched("b", true), Switched("c", true),
                         Switched("d", false), Switcher({"a", "b", "c", "d"})});
    Boot();
    ASSERT_TRUE(scenes().LoadNow("level"));
    // All three have been enabled once by now, but by different ways: "a" loads inactive and is
    // switched on, while "b" and "c" load active and are not enabled a second time.
    RunFrames(1);
    EXPECT_TRUE(engine::FindObject("a"));   // switched on at start
    // FindObject passes over inactive objects, so a false result here means switched off, not
    // absent.
    EXPECT_FALSE(engine::FindObject("d"));  // only the first three are switched
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(name, "OnEnable"), 1);
    }
    RunFrames(65);  // past one second: off and at once on again, in one frame
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(name, "OnDisable"), 1);
        EXPECT_EQ(Count(name, "OnEnable"), 2);
        EXPECT_TRUE(engine::FindObject(name));
        // Start runs once in a component's life, so switching off and on replays only the enable
        // and disable hooks.
        EXPECT_EQ(Count(name, "Start"), 1);
    }
    // 126 frames in all, about 2.1 seconds, so the second replay has come: one enable at the start
    // and one for each replay make three.
    RunFrames(60);
    EXPECT_EQ(Count("a", "OnEnable"), 3);
}

TEST_F(SmallBehaviours, ASwitcherWithFewerThanThreeObjectsSaysSoAndSwitchesNothing) {
    AddObjects("level", {Switched("a", false), Switcher({"a"})});
    Boot();
    ASSERT_TRUE(scenes().LoadNow("level"));
    // Long enough to pass both the start and the first replay, the two moments at which "a" could
    // have been switched on.
    RunFrames(70);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "ActivateAndDeactivateForExample needs 3 objects, has 1"));
    EXPECT_FALSE(engine::FindObject("a"));
}

}  // namespace
}  // namespace game
