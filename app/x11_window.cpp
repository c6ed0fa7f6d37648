/*
 * Reads the size through the native X11 handles SDL gives out; a failed query gives {0, 0} too.
 */
#include "app/x11_window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace app {

glm::ivec2 X11WindowSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version before filling info, so it comes first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {0, 0};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return {0, 0};
    return {attributes.width, attributes.height};
}

}  // namespace app
