/*
 * Runs whole scenes through the engine and checks that agents find and follow paths over the mesh
 * the navigation server bakes. Tests describe a scene with Block, Ground and Walker, hand it to
 * AddObjects and then call Start, which boots the engine, adds the servers and loads the scene.
 * From there Step moves time on, and WalkTo steps while it records the agent's way in trail_.
 * Agent and Position look the walker up anew at each call, so they still work after the engine is
 * built again.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_server.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/physics/physics_server.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using nlohmann::json;

json Block(const std::string& name, glm::vec3 position, glm::vec3 size) {
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}}}};
}

json Ground(const std::string& name, glm::vec3 centre = {0, 0, 0}) {  // top at y = 0
    // Lowered by half the box's height of 1, so a centre at y = 0 puts the surface at 0; it
    // reaches 10 units each way in x and z.
    return Block(name, centre - glm::vec3(0, 0.5f, 0), {20, 1, 20});
}

json Walker(glm::vec3 position) {
    return {{"name", "Walker"},
            {"position", {position.x, position.y, position.z}},
            {"components", {{{"type", "NavMeshAgent"}, {"fields", {{"speed", 4}}}}}}};
}

// A headless engine with physics and navigation; every frame is one physics step.
class NavigationTest : public testing_support::EngineFixture {
  protected:
    void Start(const std::string& scene) {
        Boot();
        engine().AddServer(std::make_unique<PhysicsServer>());
        navigation_ = &engine().AddServer(std::make_unique<NavigationServer>());
        ASSERT_TRUE(scenes().LoadNow(scene));
        // No Bake is called: the server bakes by itself during the load or this step, so tests can
        // ask for paths straight after Start.
        Step();
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine().RunFrame(Time::kFixedDeltaTime);
    }

    // Needs an object named Walker with its agent in a loaded scene.
    NavMeshAgent& Agent() { return *FindObject("Walker")->GetComponent<NavMeshAgent>(); }
    glm::vec3 Position() { return Agent().transform().position(); }

    // Steps until the agent stands within reach of goal (true), or the steps run out.
    bool WalkTo(glm::vec3 goal, int steps, float reach = 0.3f) {
        for (int i = 0; i < steps; ++i) {
            Step();
            trail_.push_back(Position());
            if (glm::distance(Position(), goal) < reach) return true;
        }
        return false;
    }

    NavigationServer* navigation_ = nullptr;
    std::vector<glm::vec3> trail_;
};

TEST_F(NavigationTest, AgentWalksAroundAWallToItsGoal) {
    AddObjects("Level",
               {Ground("Ground"), Block("Wall", {0, 1, 0}, {12, 2, 1}), Walker({0, 0, -5})});
    Start("Level");
    ASSERT_TRUE(navigation_->hasNavMesh());
    ASSERT_TRUE(Agent().SetDestination({0, 0, 5}));
    Step(3);
    EXPECT_TRUE(Agent().hasPath());
    EXPECT_FALSE(Agent().pathPending());
    // Round the wall's end at x = 6 the way is about 7.5 + 1 + 7.5 = 16 units, so more than 14
    // shows a path that bends.
    EXPECT_GT(Agent().remainingDistance(), 14.0f);  // the straight line is 10

    ASSERT_TRUE(WalkTo({0, 0, 5}, 400));
    for (glm::vec3 p : trail_) {
        ASSERT_FALSE(std::abs(p.z) < 0.5f && std::abs(p.x) < 6.0f) << p.x << ", " << p.z;
    }
    EXPECT_LT(Agent().remainingDistance(), 0.3f);
    EXPECT_GT(Agent().transform().forward().z, 0.2f);  // turned the way it walked, towards +z
}

// A step two units high, with a link from the ground at its foot up onto its top, or none.
TEST_F(NavigationTest, AgentClimbsOntoAPlatformOverALinkOnly) {
    struct Case {
        bool link;
        bool reaches;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.link ? "with the link" : "without a link");
        std::vector<json> objects = {Ground("Ground"), Block("Platform", {0, 1, 6}, {10, 2, 4}),
                                     Walker({0, 0, -4})};
        // The platform's top is at y = 2 and its near face at z = 4; the link's ends lie 0.8
        // before and behind that face.
        json link = {
            {"name", "Ladder"},
            {"components",
             {{{"type", "OffMeshLink"},
               {"fields",
                {{"start", {0, 0, 3.2}}, {"end", {0, 2, 4.8}}, {"bidirectional", false}}}}}}};
        if (c.link) objects.push_back(link);
        std::string scene = c.link ? "Linked" : "Unlinked";
        AddObjects(scene, objects);
        // The last case's engine has to go before Start builds the next one, and its trail with
        // it.
        engine_.reset();
        trail_.clear();
        Start(scene);
        glm::vec3 top(0, 2, 6);
        // Accepted even without the link, so only the walk itself shows whether the top can be
        // reached.
        ASSERT_TRUE(Agent().SetDestination(top));
        bool climbing = false, halfway = false;
        bool reached = false;
        for (int i = 0; i < 500 && !reached; ++i) {
            // One step per call, so that the link state and the height are looked at after each
            // step.
            reached = WalkTo(top, 1);
            climbing = climbing || Agent().isOnOffMeshLink();
            halfway = halfway || (Position().y > 0.5f && Position().y < 1.5f);
        }
        EXPECT_EQ(reached, c.reaches);
        EXPECT_EQ(climbing, c.link);
        EXPECT_EQ(halfway, c.link);  // it climbs at its pace, not in one jump
    }
}

TEST_F(NavigationTest, DisabledAgentKeepsItsPlaceAndTakesNoDestination) {
    AddObjects("Level", {Ground("Ground"), Walker({0, 0, -5})});
    Start("Level");
    ASSERT_TRUE(Agent().SetDestination({0, 0, 5}));
    Step(20);
    glm::vec3 stoppedAt = Position();
    ASSERT_GT(stoppedAt.z, -4.5f);  // under way
    Agent().SetEnabled(false);
    EXPECT_FALSE(Agent().SetDestination({5, 0, 5}));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "disabled"));
    EXPECT_FALSE(Agent().hasPath());
    Step(50);
    // Exact, since nothing may move the object while its agent is off; once it is enabled again, a
    // small shift is allowed.
    EXPECT_EQ(Position(), stoppedAt);

    Agent().SetEnabled(true);  // back where it was, with nowhere to go
    Step(50);
    EXPECT_LT(glm::distance(Position(), stoppedAt), 0.3f);
    EXPECT_FALSE(Agent().hasPath());
    EXPECT_TRUE(Agent().SetDestination({5, 0, 5}));
    EXPECT_TRUE(WalkTo({5, 0, 5}, 300));
}

TEST_F(NavigationTest, StoppedAgentBrakesKeepsItsPathAndWalksOnWhenLetGo) {
    AddObjects("Level", {Ground("Ground"), Walker({0, 0, -8})});
    Start("Level");
    ASSERT_TRUE(Agent().SetDestination({0, 0, 8}));
    Step(25);
    Agent().SetStopped(true);
    Step(50);
    glm::vec3 halted = Position();
    // The fifty steps before let it brake; these ten show that it has come to rest.
    Step(10);
    EXPECT_LT(glm::distance(Position(), halted), 1e-3f);
    EXPECT_TRUE(Agent().hasPath());
    EXPECT_GT(Agent().remainingDistance(), 5.0f);

    Agent().SetStopped(false);
    Agent().SetStoppingDistance(2.0f);
    // The reach of 1 lies inside the stopping distance of 2, so WalkTo has to run out of steps.
    EXPECT_FALSE(WalkTo({0, 0, 8}, 300, 1.0f));  // it halts short of the goal
    EXPECT_NEAR(Agent().remainingDistance(), 2.0f, 0.3f);
    EXPECT_LT(glm::length(Agent().velocity()), 0.05f);
}

TEST_F(NavigationTest, MeshIsBakedAgainWhenALevelComesAndGoes) {
    AddObjects("Main", {Ground("Home"), Walker({0, 0, -5})});
    // Far covers x from 90 to 110 and Home from -10 to 10, so the point at x = 100 is on the mesh
    // only while Level is loaded.
    AddObjects("Level", {Ground("Far", {100, 0, 0})});
    Start("Main");
    ASSERT_TRUE(scenes().LoadNow("Level", LoadSceneMode::Additive));
    Step();
    EXPECT_TRUE(navigation_->SamplePosition({100, 0, 0}, 0.5f, nullptr));
    // Set before the level goes, so that the walk has to survive the new bake.
    ASSERT_TRUE(Agent().SetDestination({0, 0, 8}));
    Step(10);

    scenes().UnloadSceneAsync("Level");
    // The unload need not be finished when the call returns, so a few steps pass before the mesh
    // is asked again.
    Step(3);
    EXPECT_FALSE(navigation_->SamplePosition({100, 0, 0}, 0.5f, nullptr));
    EXPECT_TRUE(navigation_->SamplePosition({0, 0, 0}, 0.5f, nullptr));
    EXPECT_TRUE(WalkTo({0, 0, 8}, 300));  // the agent walked on over the new mesh

    scenes().LoadScene("Level", LoadSceneMode::Additive);
    Step(2);
    EXPECT_TRUE(navigation_->SamplePosition({100, 0, 0}, 0.5f, nullptr));
}

TEST_F(NavigationTest, BadSettingsAreRefusedAndTheMeshKept) {
    AddObjects("Level", {Ground("Ground")});
    Start("Level");
    auto cellSize = [](float v) {
        NavBakeSettings s;
        s.cellSize = v;
        return s;
    };
    auto slope = [](float v) {
        NavBakeSettings s;
        s.agentMaxSlope = v;
        return s;
    };
    auto height = [](float v) {
        NavBakeSettings s;
        s.agentHeight = v;
        return s;
    };
    // Each value is bad on its own, the rest staying at their defaults. NAN needs its own case
    // because a comparison such as v <= 0 is false for it.
    for (const NavBakeSettings& bad : {cellSize(0), cellSize(NAN), slope(90), height(-1)}) {
        EXPECT_FALSE(navigation_->SetSettings(bad));
    }
    // Gives the server a step in which a wrongly accepted setting could bring a new bake.
    Step();
    EXPECT_TRUE(navigation_->hasNavMesh());
    EXPECT_EQ(navigation_->settings().cellSize, NavBakeSettings{}.cellSize);
}

}  // namespace
}  // namespace engine
