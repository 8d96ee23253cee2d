#pragma once
// SDL2, the window, input and sound library, opened when the first window or
// sound needs it rather than at start-up: a headless run never loads it or the
// dozens of libraries it pulls in (display servers, sound servers, codecs).
// Its types, constants and macros come from its headers as usual; its functions
// are called through the table, `sdl().CreateWindow(...)`.

#include <SDL.h>

#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h, which brings the display servers' own headers

namespace display {

// The library's functions the program calls.
#define PEBBLE_SDL_FUNCTIONS(X)    \
    X(AudioInit)                   \
    X(CaptureMouse)                \
    X(ConvertPixels)               \
    X(CreateRenderer)              \
    X(CreateSystemCursor)          \
    X(CreateTexture)               \
    X(CreateWindow)                \
    X(DestroyRenderer)             \
    X(DestroyTexture)              \
    X(DestroyWindow)               \
    X(FillRect)                    \
    X(FreeCursor)                  \
    X(GL_GetProcAddress)           \
    X(GameControllerClose)         \
    X(GameControllerFromInstanceID) \
    X(GameControllerGetJoystick)   \
    X(GameControllerName)          \
    X(GameControllerOpen)          \
    X(GetClipboardText)            \
    X(GetCurrentVideoDriver)       \
    X(GetDisplayBounds)            \
    X(GetDisplayDPI)               \
    X(GetError)                    \
    X(GetHint)                     \
    X(GetModState)                 \
    X(GetNumTouchDevices)          \
    X(GetRendererInfo)             \
    X(GetRendererOutputSize)       \
    X(GetWindowDisplayIndex)       \
    X(GetWindowFlags)              \
    X(GetWindowPosition)           \
    X(GetWindowSize)               \
    X(GetWindowSurface)            \
    X(InitSubSystem)               \
    X(JoystickInstanceID)          \
    X(LockSurface)                 \
    X(OpenURL)                     \
    X(PollEvent)                   \
    X(QuitSubSystem)               \
    X(RWFromConstMem)              \
    X(RaiseWindow)                 \
    X(RenderClear)                 \
    X(RenderCopy)                  \
    X(RenderPresent)               \
    X(SetClipboardText)            \
    X(SetCursor)                   \
    X(SetHint)                     \
    X(SetRenderDrawColor)          \
    X(SetWindowBordered)           \
    X(SetWindowFullscreen)         \
    X(SetWindowPosition)           \
    X(SetWindowResizable)          \
    X(SetWindowSize)               \
    X(SetWindowTitle)              \
    X(ShowCursor)                  \
    X(StartTextInput)              \
    X(UnlockSurface)               \
    X(UpdateTexture)               \
    X(UpdateWindowSurface)         \
    X(UpdateWindowSurfaceRects)    \
    X(free)

struct SDLApi {
#define PEBBLE_SDL_FIELD(name) decltype(&::SDL_##name) name = nullptr;
    PEBBLE_SDL_FUNCTIONS(PEBBLE_SDL_FIELD)
#undef PEBBLE_SDL_FIELD
    // Declared in SDL_syswm.h; SDLLibrary.cpp checks that the type matches.
    SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info) = nullptr;
};

// The table, opening the library on the first call; null with `error` naming
// the library and why it could not be loaded (asked again, the same answer).
const SDLApi* loadSDL(std::string& error);

// The table, once loadSDL() succeeded.
const SDLApi& sdl();

// Sets a hint now if the library is open, else as soon as it is: hints that
// shape its start-up must be in place before it starts.
void setSDLHint(const char* name, const char* value);

// Opens `file` instead from the next loadSDL() on (tests name a missing one).
void setSDLLibraryFile(const std::string& file);
const std::string& sdlLibraryFile();

}  // namespace display
