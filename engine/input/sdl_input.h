// Feeds SDL2 window events into Input: the one place that knows SDL's coordinates (origin top
// left), key codes and finger ids.
#pragma once

#include <SDL2/SDL.h>

#include "engine/input/input.h"

namespace engine {

// Queues what event means for input; events input does not care about are ignored.
void FeedSdlEvent(Input& input, const SDL_Event& event, glm::ivec2 screen);  // screen pixels

}  // namespace engine
