// A control's way to switch scenes: loads the named scene in place of all loaded ones.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class MainMenu : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<MainMenu>& c) {
        c.Operation("LoadScene", &MainMenu::LoadScene);
    }

    void LoadScene(const std::string& name);
};

}  // namespace game
