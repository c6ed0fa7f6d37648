// The game's sounds as recipes: each makes one clip's signal, named as its file in content/.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/synth/dsp.h"

namespace synth {

struct Recipe {
    std::string file;  // under content/, with ".wav"
    std::function<Signal()> make;
};

// An effect under sounds/, ending in a short fade so that no last sample clicks.
Recipe Effect(const std::string& name, Signal (*make)());

std::vector<Recipe> PlayEffects();    // sounds/*.wav: pick-ups, the runner, the vehicle, the end
std::vector<Recipe> CombatEffects();  // sounds/*.wav: the gun, grenades, blasts, targets
std::vector<Recipe> MusicRecipes();   // music/*.wav: every theme and stem, equally long

}  // namespace synth
