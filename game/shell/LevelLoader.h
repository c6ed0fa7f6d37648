// A control's way to load a level by scene name, in place of all loaded scenes.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class LevelLoader : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<LevelLoader>& c) {
        c.Operation("LoadLevel", &LevelLoader::LoadLevel);
    }

    void LoadLevel(const std::string& name);
};

}  // namespace game
