// Holds a level's stock blocks together for the scene's own bookkeeping.
#pragma once

#include <vector>

#include "engine/core/reflection.h"

namespace game {

class BlocksArray : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<BlocksArray>& c) {
        c.Field("blocks", &BlocksArray::blocks);
    }

    std::vector<engine::Handle<engine::GameObject>> blocks;
};

}  // namespace game
