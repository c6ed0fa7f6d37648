// The player's reduced-motion switch of the settings, kept in the preference key
// "ReducedMotion" (1: on): with it on the camera does not shake, the world does not bend and
// nothing flashes or pops.
#pragma once

namespace game {

bool ReducedMotion();                 // the switch as the preferences hold it now
void SetReducedMotion(bool reduced);  // writes the key

}  // namespace game
