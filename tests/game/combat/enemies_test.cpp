// Enemies out of their pools: a doorway's release series (an enemy let out again runs again),
// the group release at one moment, the registry across a level switch, the chase and the climb,
// the hazard armed on every release, and the runner's triggers calling the real spawners.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/combat/AIController.h"
#include "game/combat/EnemySpawner.h"
#include "game/combat/RemainingSpawnEnemy.h"
#include "game/combat/TargetScript.h"
#include "game/level/DeadPlatform.h"
#include "support/case_names.h"
#include "tests/game/combat/combat_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using nlohmann::json;
using testing_support::Block;
using testing_support::Comp;
using testing_support::EnemyPool;
using testing_support::Thing;

// Builds two small scenes as json and runs them through real engine steps, judging the combat code
// by what the pooled enemies do. AddCombatContent supplies "arena" and "next". A test calls Play
// first, because Find and Pool look objects up by name in the scene that is playing. Most tests
// then mark pooled copies active by hand to fix which ones are free, trigger a release, and
// advance time with Seconds or Step before reading flags, positions or animator states.
class Enemies : public testing_support::CombatFixture {
  protected:
    void AddCombatContent() override {
        // Equal minTime and maxTime fix the turn at 0.5 s, which lets tests place their checks
        // between turns. The "pool" reference is resolved by the id given to the pool below.
        json door = Thing(
            "Door", {0, 1, 20},
            {Comp("BoxCollider", {{"size", testing_support::Vec3({4, 2, 1})}, {"isTrigger", true}}),
             Comp("EnemySpawner",
                  {{"minTime", 0.5f}, {"maxTime", 0.5f}, {"objectPool2", {{"ref", "pool"}}}})});
        door["tag"] = "Door1Trigger";
        json pool = EnemyPool("Pool", {-6, 0, 20}, 4);
        pool["id"] = "pool";
        // The wait is fixed at 0.4 s in the same way, so a check at 0.3 s falls before the release
        // and one at 0.5 s after it.
        json group = Thing(
            "Group", {0, 1, 40},
            {Comp("BoxCollider", {{"size", testing_support::Vec3({4, 2, 1})}, {"isTrigger", true}}),
             Comp("RemainingSpawnEnemy", {{"RemainingEnemyToSpawn", 3},
                                          {"minTime", 0.4f},
                                          {"maxTime", 0.4f},
                                          {"SpawnPoint", {{"ref", "spawn"}}}})});
        group["tag"] = "RemainingTrigger";
        json spawn = Thing("Spawn", {3, 0, 44}, {});
        spawn["id"] = "spawn";
        // Pool is listed before Pool2, and so registers first; the group test depends on that
        // order. The ground's top face lies at y = 0 and runs from z = -10 to 70, under the door,
        // the group and the spawn point.
        AddObjects("arena", {Block("Ground", {0, -0.5f, 30}, {30, 1, 80}), door, pool,
                             EnemyPool("Pool2", {6, 0, 20}, 2), group, spawn});
        AddObjects("next", {EnemyPool("NextPool", {0, 0, 0}, 1)});
    }

    // Valid only after Play and for a pool that exists in the scene, since the pointer from Find
    // is dereferenced at once.
    ObjectPool2& Pool(const char* name = "Pool") { return *Find<ObjectPool2>(name); }
    // Counts copies by their own active flag, so enemies a test switched on by hand count just
    // like released ones.
    int Out(ObjectPool2& pool) {
        int out = 0;
        for (auto& e : pool.pooledObjects) out += e->activeSelf() ? 1 : 0;
        return out;
    }
};

// Two of the four copies start busy, which leaves two for the series to release before its turns
// come up empty.
TEST_F(Enemies, ADoorwayReleasesOneEnemyATurnAndATurnWithNoneFreeReleasesNothing) {
    Play("arena");
    auto* door = Find<EnemySpawner>("Door");
    Pool().pooledObjects[0]->SetActive(true);
    Pool().pooledObjects[1]->SetActive(true);
    door->SpawnEnemy();
    ASSERT_TRUE(door->routineStarted);
    door->SpawnEnemy();  // a running series ignores the runner
    // Shifts the checks a quarter second off the turns: turns fall at 0.5, 1.0, 1.5 and 2.0 s,
    // checks at 0.75, 1.25, 1.75 and 2.25 s.
    Seconds(0.25f);
    std::vector<int> outAfterTurn;  // looked at halfway between two turns
    for (int turn = 0; turn < 4; ++turn) {
        Seconds(0.5f);
        outAfterTurn.push_back(Out(Pool()));
    }
    // The first turn takes the count from 2 to 3 and the second to 4; the later ones find none
    // free. Had the second SpawnEnemy call started its own series, the first entry would already
    // be 4.
    EXPECT_EQ(outAfterTurn, (std::vector<int>{3, 4, 4, 4}));
    EXPECT_FALSE(door->routineStarted);

    // Copies 0 and 1 were busy, so index 2 is the first one the door released.
    GameObject* third = Pool().pooledObjects[2].Get();
    EXPECT_EQ(third->transform().position().z, 20.0f);  // where the pooled object stood
    EXPECT_TRUE(third->GetComponent<AIController>()->enabled());
    EXPECT_TRUE(third->GetComponent<engine::NavMeshAgent>()->enabled());

    door->SpawnEnemy();  // every enemy is out: nothing starts
    EXPECT_FALSE(door->routineStarted);
}

// An enemy shot at its door goes back to its pool and the series' next turn lets it out again:
// it runs at the vehicle once more instead of standing where it came out.
TEST_F(Enemies, AnEnemyShotAndLetOutAgainRunsAtTheVehicle) {
    Play("arena");
    GameObject* vehicle = engine::CreateObject("Vehicle");
    vehicle->SetTag("Player1");
    vehicle->transform().SetPosition({0, 0, 30});
    // Leaves copy 0 as the only free one, so each release in this test has to use the same object.
    for (int i = 1; i < 4; ++i) Pool().pooledObjects[i]->SetActive(true);
    GameObject* enemy = Pool().pooledObjects[0].Get();
    Find<EnemySpawner>("Door")->SpawnEnemy();
    // Just past the first turn at 0.5 s.
    Seconds(0.52f);
    ASSERT_TRUE(enemy->activeSelf());
    enemy->GetComponent<TargetScript>()->isHit = true;
    // Waits for the state to change, with a cap of 120 steps, so the test does not depend on how
    // long the death takes.
    for (int frame = 0; frame < 120 && enemy->activeSelf(); ++frame) Step();
    ASSERT_FALSE(enemy->activeSelf()) << "it vanished into its pool";
    for (int frame = 0; frame < 120 && !enemy->activeSelf(); ++frame) Step();
    ASSERT_TRUE(enemy->activeSelf()) << "a later turn let it out again";
    Step(2);
    auto* agent = enemy->GetComponent<engine::NavMeshAgent>();
    EXPECT_TRUE(agent->hasPath());
    // Having a path does not prove movement, so the distance must also shrink by more than 2 units
    // within a second.
    const float before = glm::distance(enemy->transform().position(), glm::vec3(0, 0, 30));
    Seconds(1.0f);
    EXPECT_LT(glm::distance(enemy->transform().position(), glm::vec3(0, 0, 30)), before - 2.0f);
}

TEST_F(Enemies, AGroupComesOutTogetherAtTheSpawnPointOnceAndInRegistryOrder) {
    Play("arena");
    // Leaves copies 0, 2 and 3 free, exactly the three the group asks for.
    Pool().pooledObjects[1]->SetActive(true);
    auto* group = Find<RemainingSpawnEnemy>("Group");
    group->SpawnRemaining();
    // The count is already full before any enemy is out: copies are chosen at the call and
    // released when the wait ends.
    EXPECT_EQ(group->CurrentSpawned, 3);
    // Taken meanwhile by another release: still moved to the spawn point when its wait ends.
    Pool().pooledObjects[3]->SetActive(true);
    Seconds(0.3f);
    // These two are the copies the test switched on itself, 1 and 3; the group's wait is still
    // running.
    EXPECT_EQ(Out(Pool()), 2);
    Seconds(0.2f);
    for (int i : {0, 2, 3}) {
        GameObject* e = Pool().pooledObjects[i].Get();
        EXPECT_TRUE(e->activeSelf()) << i;
        // The tolerance leaves room for what an enemy moves between its release and this check.
        EXPECT_LT(glm::distance(e->transform().position(), glm::vec3(3, 0, 44)), 0.5f) << i;
    }
    // Pool had enough free copies, so the later pool in the registry is not touched.
    EXPECT_EQ(Out(Pool("Pool2")), 0);
    group->SpawnRemaining();
    EXPECT_EQ(group->CurrentSpawned, 3);
}

TEST_F(Enemies, TheNextLevelsPoolsStayRegisteredWhenTheOldLevelIsUnloaded) {
    Play("arena");
    // Both levels are loaded for a while, so the registry holds the arena's two pools as well as
    // the new one. Unloading must remove those two and keep the third.
    ASSERT_TRUE(scenes().LoadNow("next", engine::LoadSceneMode::Additive));
    scenes().UnloadSceneAsync("arena");
    Step(3);
    ASSERT_EQ(ObjectPool2::SharedInstance5.size(), 1u);
    EXPECT_EQ(ObjectPool2::SharedInstance5[0].Get(), Find<ObjectPool2>("NextPool"));
}

TEST_F(Enemies, ACloseEnemyChasesTheVehicleAndADisabledOneTakesNoDestination) {
    Play("arena");
    GameObject* vehicle = engine::CreateObject("Vehicle");
    vehicle->SetTag("Player1");
    vehicle->transform().SetPosition({0, 0, 30});
    GameObject* enemy = Pool().pooledObjects[0].Get();
    enemy->SetActive(true);
    Step();
    auto* ai = enemy->GetComponent<AIController>();
    auto* agent = enemy->GetComponent<engine::NavMeshAgent>();
    EXPECT_EQ(ai->goal.Get(), nullptr);  // none set: it runs to the vehicle
    EXPECT_LT(glm::distance(agent->destination(), glm::vec3(0, 0, 30)), 0.5f);

    // Moves the vehicle 20 units from the old destination, so a destination still near z = 30
    // shows that the disabled controller ignored the call.
    vehicle->transform().SetPosition({0, 0, 10});
    ai->SetEnabled(false);
    ai->SetDestination();
    EXPECT_LT(glm::distance(agent->destination(), glm::vec3(0, 0, 30)), 0.5f);
}

TEST_F(Enemies, AnEnemyHitWhileClimbingFallsInTheSecondDeath) {
    Play("arena");
    GameObject* enemy = Pool().pooledObjects[0].Get();
    enemy->SetActive(true);
    Step(2);
    auto* animator = enemy->GetComponent<engine::Animator>();
    animator->Play("Climb");
    Step();
    ASSERT_EQ(animator->CurrentStateName(0), "Climb");
    // One round could reach Death2 by luck of the draw; six make that unlikely. Each round reuses
    // the same copy after it has gone back to the pool.
    for (int round = 0; round < 6; ++round) {  // whichever death is drawn first
        enemy->SetActive(true);
        // The climb is set before the hit and no step runs between them, so the hit is handled
        // while the enemy climbs.
        animator->Play("Climb");
        enemy->GetComponent<TargetScript>()->isHit = true;
        Step(5);
        EXPECT_EQ(animator->CurrentStateName(0), "Death2") << round;
        Seconds(1.0f);
        EXPECT_FALSE(enemy->activeSelf());
    }
}

TEST_F(Enemies, EachReleaseArmsTheHazardTheRunnerSpentAndTheBodyStaysShootable) {
    Play("arena");
    GameObject* enemy = Pool().pooledObjects[0].Get();
    GameObject* hazard = enemy->FindChild("Hazard");
    // Puts the hazard in its spent state while the enemy is still pooled: collider off and Check
    // set. The release has to undo both.
    hazard->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    hazard->GetComponent<DeadPlatform>()->Check = true;
    Find<EnemySpawner>("Door")->SpawnEnemy();
    Seconds(0.52f);
    ASSERT_TRUE(enemy->activeSelf());
    EXPECT_TRUE(hazard->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(hazard->GetComponent<DeadPlatform>()->Check);

    hazard->GetComponent<engine::BoxCollider>()->SetEnabled(false);  // the runner met it
    Step(2);
    engine::RaycastHit hit;
    // The ray starts 10 units in front of the body at 1.4 above its origin. With the hazard's
    // collider off, the hit must come from the enemy's own collider, not from the child's.
    glm::vec3 chest = enemy->transform().position() + glm::vec3(0, 1.4f, 0);
    ASSERT_TRUE(engine::Physics::Raycast(chest + glm::vec3(0, 0, -10), {0, 0, 1}, &hit));
    EXPECT_EQ(&hit.collider->gameObject(), enemy);
}

// The vehicle runs into an enemy standing in the lane, shot a moment before or not.
class EnemyInTheLane : public Enemies, public testing::WithParamInterface<bool> {};

TEST_P(EnemyInTheLane, CostsALifeUnlessItWasShot) {
    const bool shot = GetParam();
    Play("arena");
    GameObject* enemy = Pool().pooledObjects[0].Get();
    enemy->transform().SetPosition({0, 0, 10});
    enemy->SetActive(true);
    // The enemy gets a step to wake before it is hit, and another to react before the vehicle
    // exists.
    Step();
    if (shot) enemy->GetComponent<TargetScript>()->isHit = true;
    Step();
    GameObject* vehicle = engine::CreateObject("Vehicle");
    vehicle->SetTag("Player1");
    vehicle->transform().SetPosition({0, 0.5f, 6});
    vehicle->AddComponent<engine::BoxCollider>();
    auto* body = vehicle->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // From z = 6 at 8 units a second the vehicle would reach z = 14 in the second simulated, well
    // past the enemy at z = 10. Without gravity it keeps its height.
    body->SetVelocity({0, 0, 8});
    Seconds(1.0f);
    EXPECT_EQ(engine::GetPrefs().GetInt("Deads"), shot ? 0 : 1);
    if (shot) {
        EXPECT_GT(vehicle->transform().position().z, 10.0f) << "it drives on through";
    }
}

INSTANTIATE_TEST_SUITE_P(ShotOrNot, EnemyInTheLane, testing::Bool(),
                         ::testing_support::CaseBool("Shot", "NotShot"));

TEST_F(Enemies, TheRunnerEnteringTheTriggersLetsTheEnemiesOut) {
    Play("arena");
    // The runner's collider comes from the fixture. Each position below is the centre of a trigger
    // box, and the steps after it let physics report the entry.
    GameObject& runner = collider->gameObject();
    runner.transform().SetPosition({0, 1, 20});
    Step(2);
    // Two steps are far shorter than the door's 0.5 s turn, so the series is still running here.
    EXPECT_TRUE(Find<EnemySpawner>("Door")->routineStarted);
    runner.transform().SetPosition({0, 1, 40});
    Step(2);
    EXPECT_EQ(Find<RemainingSpawnEnemy>("Group")->CurrentSpawned, 3);
}

}  // namespace
}  // namespace game
