// The settings' reduced-motion switch: a button whose caption says the state ("Reduced motion:
// On" or "Off") and whose click flips the preference "ReducedMotion".
#pragma once

#include "engine/core/reflection.h"
#include "engine/ui/text.h"

namespace game {

class ReducedMotionToggle : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ReducedMotionToggle>& c) {
        c.Field("caption", &ReducedMotionToggle::caption)
            .Operation("Toggle", &ReducedMotionToggle::Toggle);
    }

    engine::Handle<engine::ui::Text> caption;

    void Toggle();  // flips the switch and shows it

  protected:
    void OnEnable() override;

  private:
    void Show();
};

}  // namespace game
