/*
 * Takes waiting enemies from the registered pools in order, and starts one delayed release for
 * each until the limit is reached. Each release places its enemy, activates it and then switches
 * its navigation and AI on.
 */
#include "game/combat/RemainingSpawnEnemy.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/AIController.h"
#include "game/combat/EnemyHazard.h"
#include "game/combat/ObjectPool2.h"

namespace game {

GRIMBLE_COMPONENT(RemainingSpawnEnemy)

void RemainingSpawnEnemy::Reflect(engine::ClassBuilder<RemainingSpawnEnemy>& c) {
    c.Field("RemainingEnemyToSpawn", &RemainingSpawnEnemy::RemainingEnemyToSpawn)
        .Field("SpawnPoint", &RemainingSpawnEnemy::SpawnPoint)
        .Field("minTime", &RemainingSpawnEnemy::minTime)
        .Field("maxTime", &RemainingSpawnEnemy::maxTime);
}

void RemainingSpawnEnemy::Update() {
    randomTime = engine::GetRandom().Range(minTime, maxTime);
}

// Every routine of one call reads the same delay, so the group shows up together.
void RemainingSpawnEnemy::SpawnRemaining() {
    for (const engine::Handle<ObjectPool2>& handle : ObjectPool2::SharedInstance5) {
        ObjectPool2* pool = handle.Get();
        if (!pool) continue;
        for (const engine::Handle<engine::GameObject>& enemy : pool->pooledObjects) {
            // The limit is shared by all pools and calls: with a limit of 5 and pools holding 3
            // and 4 waiting enemies, the first gives 3 and the second 2.
            if (CurrentSpawned >= RemainingEnemyToSpawn) return;
            if (!enemy.Get() || enemy->activeSelf()) continue;
            StartRoutine(DelayTimer(enemy));
            // Counted when the wait begins, not when the enemy appears, so a call during the delay
            // already sees the smaller remainder.
            ++CurrentSpawned;
        }
    }
}

// The enemy is moved to the spawn point even if another release took it out meanwhile.
engine::Routine RemainingSpawnEnemy::DelayTimer(engine::Handle<engine::GameObject> enemy) {
    co_await engine::WaitSeconds{randomTime};
    // The wait outlasts the loop that started it, so the routine keeps its own handle and ends
    // quietly if the enemy was destroyed.
    engine::GameObject* object = enemy.Get();
    if (!object) co_return;
    auto* agent = object->GetComponent<engine::NavMeshAgent>();
    auto* animator = object->GetComponent<engine::Animator>();
    // The agent stays off while the transform is moved, so it cannot steer against the move, and
    // resumes from the new place.
    if (agent) agent->SetEnabled(false);
    if (animator) animator->SetTrigger("IsMoving");
    if (engine::GameObject* spawn = SpawnPoint.Get()) {
        object->transform().SetPosition(spawn->transform().position());
        object->transform().SetRotation(spawn->transform().rotation());
    }
    object->SetActive(true);
    if (animator) animator->SetTrigger("IsMoving");
    ArmHazards(*object);
    if (agent) agent->SetEnabled(true);
    if (auto* ai = object->GetComponent<AIController>()) ai->SetEnabled(true);
}

}  // namespace game
