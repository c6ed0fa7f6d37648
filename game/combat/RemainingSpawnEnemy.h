// A trigger volume ("RemainingTrigger") that, when the runner enters it, lets out up to a fixed
// number of still-waiting enemies from all enemy pools together, after one random delay, at a
// spawn point. It counts up for the life of the scene and never releases more.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class RemainingSpawnEnemy : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<RemainingSpawnEnemy>& c);

    int RemainingEnemyToSpawn = 0;
    int CurrentSpawned = 0;  // released so far, never reset
    engine::Handle<engine::GameObject> SpawnPoint;
    float minTime = 0.0f;
    float maxTime = 0.0f;
    float randomTime = 0.0f;  // drawn every frame

    void SpawnRemaining();

  protected:
    void Update() override;

  private:
    engine::Routine DelayTimer(engine::Handle<engine::GameObject> enemy);
};

}  // namespace game
