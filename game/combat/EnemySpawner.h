// A doorway's trigger volume ("Door1Trigger"): when the runner enters it, the enemies of one
// pool come out one after another, at random intervals, where their pooled objects stand.
#pragma once

#include "engine/core/reflection.h"
#include "game/combat/ObjectPool2.h"

namespace game {

class EnemySpawner : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<EnemySpawner>& c);

    bool routineStarted = false;  // a release series is running
    float randomTime = 0.0f;      // the delay between releases, drawn every frame
    float minTime = 0.0f;
    float maxTime = 0.0f;
    engine::Handle<ObjectPool2> objectPool2;

    void SpawnEnemy();  // starts a series unless one runs or every enemy is out

  protected:
    void Update() override;

  private:
    engine::Routine DelayTimer(engine::Handle<ObjectPool2> pool);
};

}  // namespace game
