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

std::vector<Recipe> EffectRecipes();  // sounds/*.wav: pick-ups, the runner, the level's end
std::vector<Recipe> MusicRecipes();   // music/*.wav: every theme's stems, equally long

}  // namespace synth
