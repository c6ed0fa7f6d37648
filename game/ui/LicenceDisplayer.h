// The user agreement, shown over the start scene until the player accepts it once. Refusing
// quits the game. It reads the player's record as the start scene loads.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class LicenceDisplayer : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<LicenceDisplayer>& c);  // the controls

    void Accepted();  // records the acceptance, saves and hides the agreement
    void Refuse();    // quits the application with exit code 0
    void Close();     // hides the agreement

  protected:
    void Awake() override;  // PlayerData::Create; hides at once when accepted before
};

}  // namespace game
