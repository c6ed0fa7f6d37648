// At launch, adds the scene of the stored level ("levelId"; level n is build index n) to
// the loaded scenes, and survives later scene loads itself. A stored level the game has no
// scene for is brought back into the levels first, through the level flow's numbering.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class DontOnDestroy : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<DontOnDestroy>& c) {
        c.Field("levelId", &DontOnDestroy::levelId);
    }

    // The scene at buildIndex is a level's ("levelN" at index N): only those are added as levels.
    static bool IsLevelScene(int buildIndex);

    int levelId = 0;

  protected:
    void Start() override;
};

}  // namespace game
