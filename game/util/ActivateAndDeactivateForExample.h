// Switches three objects off and on again once a second, so that their start-up effects (a
// particle burst, an entry animation) replay for as long as the scene shows them.
#pragma once

#include <vector>

#include "engine/core/reflection.h"

namespace game {

class ActivateAndDeactivateForExample : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ActivateAndDeactivateForExample>& c) {
        c.Field("objects", &ActivateAndDeactivateForExample::objects)
            .Routine("Enable", &ActivateAndDeactivateForExample::Enable);
    }

    std::vector<engine::Handle<engine::GameObject>> objects;  // the first three are switched

  protected:
    void Start() override;

  private:
    static constexpr int kSwitched = 3;
    engine::Routine Enable();  // forever: on, a second, off and at once on again
    void SetAll(bool active);
};

}  // namespace game
