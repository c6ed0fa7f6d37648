// SDL2 is opened when the window (or an address to open) first needs it: the functions of it
// the engine, the app and the tests call, each forwarding to the library's own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "engine/core/shared_library.h"

namespace {

// The forwarders below all name this one object, so they share one library handle and one error
// text.
engine::SharedLibrary g_sdlLibrary("libSDL2-2.0.so.0");

}  // namespace

// Binds the library so that each entry gives only its signature and a fallback. Callers compile
// against SDL's header, so names, return types and parameters must match it exactly. The fallbacks
// are SDL's own failure values where it has them: -1, nullptr or SDL_FALSE. SDL_PollEvent falls
// back to 0, "no event", which ends a polling loop, and the performance frequency to 1, so that
// dividing by it stays defined. Void functions leave the last argument empty, hence their trailing
// comma.
#define GRIMBLE_SDL(ret, name, params, args, fallback) \
    GRIMBLE_FORWARD_TO_LIBRARY(g_sdlLibrary, ret, name, params, args, fallback)

// SDL cannot describe its own absence, so the fallback here is the loader's error; a caller that
// logs SDL_GetError() after a failed call then still has a reason to print.
GRIMBLE_SDL(const char*, SDL_GetError, (void), (), g_sdlLibrary.error().c_str())
GRIMBLE_SDL(int, SDL_Init, (Uint32 flags), (flags), -1)
GRIMBLE_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
GRIMBLE_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
GRIMBLE_SDL(void, SDL_Quit, (void), (), )
GRIMBLE_SDL(SDL_Window*, SDL_CreateWindow,
            (const char* title, int x, int y, int w, int h, Uint32 flags),
            (title, x, y, w, h, flags), nullptr)
GRIMBLE_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window), )
GRIMBLE_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
GRIMBLE_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
GRIMBLE_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
GRIMBLE_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
            (window, info), SDL_FALSE)
GRIMBLE_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
GRIMBLE_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
GRIMBLE_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
GRIMBLE_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
GRIMBLE_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
GRIMBLE_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), )
GRIMBLE_SDL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
GRIMBLE_SDL(SDL_bool, SDL_GetRelativeMouseMode, (void), (), SDL_FALSE)
GRIMBLE_SDL(int, SDL_SetRelativeMouseMode, (SDL_bool enabled), (enabled), -1)
GRIMBLE_SDL(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
GRIMBLE_SDL(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
GRIMBLE_SDL(void, SDL_Delay, (Uint32 ms), (ms), )
GRIMBLE_SDL(int, SDL_OpenURL, (const char* url), (url), -1)

#undef GRIMBLE_SDL
