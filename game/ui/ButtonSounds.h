// Every button under this object sounds when it is clicked: the clip of its own audio source
// when it has one ("Drive!" revs up), else the tap of this object's source. Buttons made later
// (the shop's rows) sound through their own lists.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class ButtonSounds : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ButtonSounds>& c) { (void)c; }

    int buttonCount() const { return buttons_; }  // the buttons it listens to

  protected:
    void Start() override;

  private:
    void Listen(engine::GameObject& object);
    int buttons_ = 0;
};

}  // namespace game
