// Holds a level's other grouped objects together for the scene's own bookkeeping.
#pragma once

#include <vector>

#include "engine/core/reflection.h"

namespace game {

class OthersArray : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<OthersArray>& c) {
        c.Field("others", &OthersArray::others);
    }

    std::vector<engine::Handle<engine::GameObject>> others;
};

}  // namespace game
