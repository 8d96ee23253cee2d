#pragma once
// Whether a window manager looks after the program's window. Full screen is a
// request to the window manager; without one (a bare X server, a kiosk) the
// program has to cover the display itself. Kept apart because the X headers
// define macros (None, Status, Bool) that clash with the rest of the program.

#include <SDL.h>

namespace platform {

// True when the window's system has a window manager running: always outside
// X11; on X11, when the root window names a supporting window manager.
bool windowManagerRunning(SDL_Window* window);

}  // namespace platform
