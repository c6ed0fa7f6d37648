// At launch, adds the scene of the stored level ("levelId"; level n is build index n) to
// the loaded scenes, and survives later scene loads itself.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class DontOnDestroy : public engine::Behaviour {
public:
    static void Reflect(engine::ClassBuilder<DontOnDestroy>& c) {
        c.Field("levelId", &DontOnDestroy::levelId);
    }

    int levelId = 0;

protected:
    void Start() override;
};

}  // namespace game
