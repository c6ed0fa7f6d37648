// The window's size as the X server has it, kept apart from the rest of the app because
// Xlib's headers define names (None, Bool, Status) that clash with ours.
#pragma once

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace app {

// What the X server says the window measures. SDL takes full screen as granted once asked for,
// but only a window manager carries it out: on a bare X server the window keeps its size, and a
// picture laid out for the whole screen would be cut off. Zero off X11.
glm::ivec2 X11WindowSize(SDL_Window* window);

}  // namespace app
