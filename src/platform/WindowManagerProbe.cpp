#include "platform/WindowManagerProbe.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "util/SharedLibrary.h"
#endif

#include "display/SDLLibrary.h"

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The X library's functions this file calls. It is opened on the first full-screen
// switch, by which time SDL's X11 driver has loaded it already.
struct X11Api {
    decltype(&::XInternAtom) InternAtom = nullptr;
    decltype(&::XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&::XFree) Free = nullptr;
};

bool bindX11(util::SharedLibrary& library, X11Api& api, std::string& error) {
    return library.bind("XInternAtom", api.InternAtom, error) &&
           library.bind("XGetWindowProperty", api.GetWindowProperty, error) && library.bind("XFree", api.Free, error);
}

util::LibraryFunctions<X11Api>& x11Library() {
    static auto& library = *new util::LibraryFunctions<X11Api>("libX11.so.6", &bindX11);
    return library;
}

}  // namespace
#endif

bool windowManagerRunning(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !display::sdl().GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    std::string missing;
    const X11Api* x11 = x11Library().get(missing);
    if (!x11) return true;  // cannot ask: leave full screen to the window manager, as elsewhere
    Display* display = info.info.x11.display;
    // An EWMH window manager names its check window on the root window.
    Atom check = x11->InternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = x11->GetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) x11->Free(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace platform
