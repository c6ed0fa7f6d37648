// The question before the player's data is reset: confirming starts a new save (currencies,
// stock, owned items and progress go; highscores, the last name, the agreement, the tutorial
// and the volumes stay) and redraws the loadout, which then shows the default character.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class LoadoutState;

class DataDeleteConfirmation : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<DataDeleteConfirmation>& c);  // the controls

    void Open(LoadoutState* owner);  // shows the popup; owner (may be null) is redrawn later
    void Close();                    // hides the popup
    void Deny();                     // hides the popup, nothing reset
    void Confirm();                  // resets the player's data, redraws the loadout, hides

  private:
    engine::Handle<LoadoutState> m_LoadoutState;
};

}  // namespace game
