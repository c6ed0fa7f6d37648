#include "game/combat/EnemySpawner.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/AIController.h"
#include "game/combat/EnemyHazard.h"

namespace game {

GRIMBLE_COMPONENT(EnemySpawner)

void EnemySpawner::Reflect(engine::ClassBuilder<EnemySpawner>& c) {
    c.Field("minTime", &EnemySpawner::minTime)
        .Field("maxTime", &EnemySpawner::maxTime)
        .Field("objectPool2", &EnemySpawner::objectPool2)
        .Operation("SpawnEnemy", &EnemySpawner::SpawnEnemy);
}

void EnemySpawner::Update() {
    randomTime = engine::GetRandom().Range(minTime, maxTime);
}

void EnemySpawner::SpawnEnemy() {
    ObjectPool2* pool = objectPool2.Get();
    if (routineStarted || !pool || !pool->GetPooledObject()) return;
    StartRoutine(DelayTimer(pool));
    routineStarted = true;
}

// One turn for each pooled enemy; a turn that finds every enemy out releases nothing. The
// enemy shows up where its pooled object stands.
engine::Routine EnemySpawner::DelayTimer(engine::Handle<ObjectPool2> pool) {
    size_t turns = pool.Get() ? pool->pooledObjects.size() : 0;
    for (size_t turn = 0; turn < turns; ++turn) {
        co_await engine::WaitSeconds{randomTime};
        ObjectPool2* live = pool.Get();
        engine::GameObject* enemy = live ? live->GetPooledObject() : nullptr;
        if (!enemy) continue;
        enemy->SetActive(true);
        if (auto* animator = enemy->GetComponent<engine::Animator>())
            animator->SetTrigger("IsMoving");
        ArmHazards(*enemy);
        // The agent first: an enemy shot and back in its pool comes out with both switched off,
        // and only an enabling that finds its agent on gives it the way to the runner; the
        // other order left it standing at its door for good.
        if (auto* agent = enemy->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
        if (auto* ai = enemy->GetComponent<AIController>()) ai->SetEnabled(true);
    }
    routineStarted = false;
}

}  // namespace game
