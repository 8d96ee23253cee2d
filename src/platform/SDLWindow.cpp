/*
 * Opens an SDL window, shows the stage's frames in it and feeds SDL's events to the stage and the
 * pads. Frames take one of two ways, settled in open(): with _renderer set they are uploaded to
 * _texture and drawn, without it they are copied into the window surface. presentRegions()
 * refreshes just the changed parts, and sends the whole frame when the texture or surface does not
 * yet hold one of that size. Pointer positions are scaled to the drawable size, which is also the
 * size the stage gets on a resize.
 */
#include "platform/SDLWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/Keyboard.h"
#include "display/SDLLibrary.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "platform/DesktopFileChooser.h"
#include "platform/Gamepad.h"
#include "platform/KeyMap.h"
#include "platform/WindowManagerProbe.h"
#include "util/Log.h"

namespace platform {

using display::sdl;

namespace {

// The display framework's window services, backed by SDL.
class SDLServices : public display::PlatformServices {
public:
    // Both pointers are borrowed. The window's destructor calls PlatformServices::reset() before
    // it destroys the SDL window, so the services are uninstalled while both are still valid.
    SDLServices(SDLWindow* owner, SDL_Window* w) : _owner(owner), _window(w) {}

    void setClipboardText(const std::string& text) override { sdl().SetClipboardText(text.c_str()); }
    std::string getClipboardText() override {
        // SDL hands over a buffer that must go back through its own free, so the text is copied
        // first; null becomes an empty string.
        char* t = sdl().GetClipboardText();
        std::string s = t ? t : "";
        sdl().free(t);
        return s;
    }
    bool openURL(const std::string& url) override {
        // SDL starts the desktop's opener directly (no shell involved).
        if (sdl().OpenURL(url.c_str()) != 0) {
            LOG("ERROR - cannot open address: ", sdl().GetError());
            return false;
        }
        return true;
    }
    void showCursor(bool visible) override {
        cursorVisible = visible;
        sdl().ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    bool hasCursor() const override { return true; }
    bool setFullScreen(bool on) override {
        // The result is the state the window ended in, not success: a failed switch out of full
        // screen gives true.
        fullScreen = _owner->setFullScreen(on);
        return fullScreen;
    }
    double screenDPI() const override {
        float ddpi = 0;
        int display = sdl().GetWindowDisplayIndex(_window);
        // A failed lookup gives a negative index and falls back to display 0. Written as !(ddpi >
        // 0), the test catches NaN as well as zero.
        if (sdl().GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 96;
        return ddpi;
    }
    bool supportsTouch() const override { return sdl().GetNumTouchDevices() > 0; }

private:
    SDLWindow* _owner;
    SDL_Window* _window;
};

// Whether the renderer draws through OpenGL done by the CPU (a virtual display,
// a machine without a graphics driver). There, handing each frame to the GL
// rasteriser costs several times what copying it into the window does.
bool softwareGL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // rfind at position 0 is a prefix test: "opengl" and "opengles2" go on to the check below,
    // other backends return false.
    if (sdl().GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(sdl().GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    // glGetString answers for the current context, so this has to run right after the renderer is
    // made, while its context is current.
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    std::string r(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

// Between InitSubSystem and the creation of w, an early return has to quit the subsystems itself.
// Once w exists, dropping it runs the destructor, which frees whatever was made so far and quits
// them.
std::unique_ptr<SDLWindow> SDLWindow::open(const WindowSettings& s) {
    std::string missing;
    if (!display::loadSDL(missing)) {
        LOG("ERROR - no window can be opened: ", missing);
        return nullptr;
    }
    if (sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        LOG("ERROR - cannot start the video system: ", sdl().GetError());
        return nullptr;
    }
    // Without a display the video system falls back to a driver that shows
    // nothing: a window nobody sees is no window, unless that driver was asked for.
    std::string driver = sdl().GetCurrentVideoDriver() ? sdl().GetCurrentVideoDriver() : "";
    const char* asked = sdl().GetHint(SDL_HINT_VIDEODRIVER);
    // The hint may be a list, so it is searched for the driver's name: "x11,dummy" accepts
    // "dummy", no hint refuses it.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && std::string(asked).find(driver) != std::string::npos)) {
        LOG("ERROR - no display: the video system found only its \"", driver, "\" driver");
        sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (s.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (s.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (s.hidden) flags = (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN;
    if (s.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (s.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A negative coordinate means centred, each axis for itself: x = -1, y = 40 centres the window
    // horizontally and puts it at height 40.
    int x = s.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : s.x;
    int y = s.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : s.y;
    // The constructor is private, out of make_unique's reach.
    std::unique_ptr<SDLWindow> w(new SDLWindow());
    w->_title = s.title;
    w->_resizable = s.resizable;
    w->_window = sdl().CreateWindow(s.title.c_str(), x, y, std::max(s.width, 1), std::max(s.height, 1), flags);
    if (!w->_window) {
        LOG("ERROR - cannot open the window: ", sdl().GetError());
        return nullptr;
    }
    Uint32 rflags = s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->_renderer = sdl().CreateRenderer(w->_window, -1, rflags | SDL_RENDERER_ACCELERATED);
    if (w->_renderer && softwareGL(w->_renderer)) {
        // Frames go straight into the window's own pixels instead (shared
        // memory on X11), not through a GL texture drawn by the CPU.
        sdl().DestroyRenderer(w->_renderer);
        w->_renderer = nullptr;
        // SDL reads this hint when the window surface is first made, so it is set before that; "0"
        // keeps the surface itself from going through an accelerated texture. The renderer is gone
        // by now because a window cannot use both a renderer and a surface.
        sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (sdl().GetWindowSurface(w->_window)) {
            LOG("presenting frames through the window surface (no graphics acceleration)");
        } else {
            // With no surface to be had, the renderer just given up is made again: slow drawing
            // beats none.
            w->_renderer = sdl().CreateRenderer(w->_window, -1, rflags | SDL_RENDERER_ACCELERATED);
        }
    } else if (!w->_renderer) {
        w->_renderer = sdl().CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
    }
    // From here on a null _renderer is what tells the other methods to use the window surface, so
    // one of the two must exist.
    if (!w->_renderer && !sdl().GetWindowSurface(w->_window)) {
        LOG("ERROR - cannot draw into the window: ", sdl().GetError());
        return nullptr;
    }
    w->_hand = sdl().CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    w->_arrow = sdl().CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    // Turns on the SDL_TEXTINPUT events that handleEvent() passes on as typed text.
    sdl().StartTextInput();
    w->_services = std::make_shared<SDLServices>(w.get(), w->_window);
    display::PlatformServices::install(w->_services);
    // GTK loads only when a file is asked for.
    FileChooser::install(std::make_shared<DesktopFileChooser>());
    // The window opens at its windowed size and place, then covers the display:
    // that is the size and place the first switch out of full screen gives back.
    if (s.fullscreen) w->_services->setFullScreen(true);
    return w;
}

// Services and chooser are uninstalled first, while the window still exists. The texture goes
// before the renderer that owns it, and both before the window. The pointers are tested because a
// window that open() gave up halfway also ends here.
SDLWindow::~SDLWindow() {
    display::PlatformServices::reset();
    FileChooser::reset();
    if (_texture) sdl().DestroyTexture(_texture);
    if (_renderer) sdl().DestroyRenderer(_renderer);
    if (_hand) sdl().FreeCursor(_hand);
    if (_arrow) sdl().FreeCursor(_arrow);
    if (_window) sdl().DestroyWindow(_window);
    sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SDLWindow::set_title(const std::string& t) {
    _title = t;
    sdl().SetWindowTitle(_window, t.c_str());
}

void SDLWindow::set_resizable(bool r) {
    _resizable = r;
    sdl().SetWindowResizable(_window, r ? SDL_TRUE : SDL_FALSE);
}

// Place, size and border are saved before anything changes, and _fullScreen is set after the
// switch has worked, so a failure returns the old state. A repeated request must return at once:
// going on would overwrite _windowed with the full-screen size.
bool SDLWindow::setFullScreen(bool on) {
    if (on == _fullScreen) return _fullScreen;
    if (on) {
        sdl().GetWindowPosition(_window, &_windowed.x, &_windowed.y);
        sdl().GetWindowSize(_window, &_windowed.w, &_windowed.h);
        // For the way by hand, which takes the border off: a window that had none must not come
        // back with one.
        _bordered = (sdl().GetWindowFlags(_window) & SDL_WINDOW_BORDERLESS) == 0;
        if (windowManagerRunning(_window)) {
            if (sdl().SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                LOG("ERROR - cannot change full screen: ", sdl().GetError());
                return _fullScreen;
            }
            _coveredByHand = false;
        } else {
            // Nobody would act on a full-screen request: cover the display ourselves.
            SDL_Rect bounds;
            int display = sdl().GetWindowDisplayIndex(_window);
            if (sdl().GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
                LOG("ERROR - cannot change full screen: ", sdl().GetError());
                return _fullScreen;
            }
            sdl().SetWindowBordered(_window, SDL_FALSE);
            sdl().SetWindowSize(_window, bounds.w, bounds.h);
            // The origin matters with several displays: one to the right of a 1920 wide display
            // starts at x = 1920.
            sdl().SetWindowPosition(_window, bounds.x, bounds.y);
            sdl().RaiseWindow(_window);
            _coveredByHand = true;
        }
        _fullScreen = true;
        return true;
    }
    // Leaving has to match the way full screen was entered, even if a window manager has started
    // or stopped since.
    if (_coveredByHand) {
        sdl().SetWindowBordered(_window, _bordered ? SDL_TRUE : SDL_FALSE);
    } else if (sdl().SetWindowFullscreen(_window, 0) != 0) {
        LOG("ERROR - cannot change full screen: ", sdl().GetError());
        return _fullScreen;
    }
    // Both ways end at the size and place the window had before.
    sdl().SetWindowSize(_window, _windowed.w, _windowed.h);
    sdl().SetWindowPosition(_window, _windowed.x, _windowed.y);
    _coveredByHand = false;
    _fullScreen = false;
    return false;
}

// A window surface is as large as its window, so without a renderer the window size is the
// drawable size.
void SDLWindow::drawableSize(int& w, int& h) const {
    if (_renderer) sdl().GetRendererOutputSize(_renderer, &w, &h);
    else sdl().GetWindowSize(_window, &w, &h);
}

// An 800 wide window with a 1600 wide drawable gives 2, and toStage() then puts a click at x = 100
// on stage x = 200. Zero width gives 1 instead of a division by zero.
double SDLWindow::get_scale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    sdl().GetWindowSize(_window, &ww, &wh);
    drawableSize(dw, dh);
    return ww > 0 ? double(dw) / ww : 1.0;
}

void SDLWindow::toStage(int wx, int wy, double& sx, double& sy) const {
    double scale = get_scale();
    sx = wx * scale;
    sy = wy * scale;
}

void SDLWindow::setHandCursor(bool hand) {
    if (hand == _handShown) return;
    _handShown = hand;
    sdl().SetCursor(hand ? _hand : _arrow);
}

// Drains the whole queue. A quit event does not end the loop: the events behind it are still
// delivered before false is returned.
bool SDLWindow::pollEvents(display::Stage& stage) {
    bool keepOpen = true;
    SDL_Event e;
    while (sdl().PollEvent(&e)) handleEvent(e, stage, keepOpen);
    return keepOpen;
}

void SDLWindow::handleEvent(const SDL_Event& e, display::Stage& stage, bool& keepOpen) {
    double sx = 0, sy = 0;
    auto mods = [&](Uint16 m) { stage.setModifiers(m & KMOD_CTRL, m & KMOD_ALT, m & KMOD_SHIFT); };
    switch (e.type) {
        case SDL_QUIT: keepOpen = false; break;
        case SDL_WINDOWEVENT:
            // While a button is held the pointer is captured and a drag may go on outside, so the
            // stage is not told that the mouse left.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && _buttonsDown == 0) stage.handleMouseLeave();
            // The window's contents were lost: the next frame is drawn and presented whole.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) stage.invalidate();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = 0, h = 0;
                // The event's own numbers are window units; the stage needs device pixels, so the
                // drawable is measured.
                drawableSize(w, h);
                stage.setSize(w, h);
            }
            break;
        case SDL_MOUSEMOTION:
            toStage(e.motion.x, e.motion.y, sx, sy);
            mods(Uint16(sdl().GetModState()));
            stage.handleMouseMove(sx, sy);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touch events
            // SDL's numbers become 0 left, 1 middle, 2 right; other buttons count as 0.
            int button = e.button.button == SDL_BUTTON_RIGHT ? 2 : e.button.button == SDL_BUTTON_MIDDLE ? 1 : 0;
            toStage(e.button.x, e.button.y, sx, sy);
            mods(Uint16(sdl().GetModState()));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // Keep receiving the pointer outside the window while a button is held.
                if (_buttonsDown++ == 0) sdl().CaptureMouse(SDL_TRUE);
                stage.handleMouseDown(sx, sy, button);
            } else {
                // Left down, right down, left up, right up counts 1, 2, 1, 0, and the capture ends
                // at the last. The test for > 0 keeps a release whose press was never seen from
                // making the count negative.
                if (_buttonsDown > 0 && --_buttonsDown == 0) sdl().CaptureMouse(SDL_FALSE);
                stage.handleMouseUp(sx, sy, button);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, which is undone here. One notch up is y =
            // 1 and reaches the stage as 3; purely sideways scrolling has y = 0 and is dropped.
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (dy != 0) stage.handleMouseWheel(dy * 3);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key events carry the modifiers of their own moment; mouse events do not, so those
            // cases ask GetModState().
            mods(e.key.keysym.mod);
            uint32_t code = KeyMap::keyCode(e.key.keysym.sym);
            bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            uint32_t ch = display::Keyboard::charCodeFor(code, shift);
            uint32_t loc = KeyMap::keyLocation(e.key.keysym.sym);
            if (e.type == SDL_KEYDOWN) stage.handleKeyDown(code, ch, e.key.repeat != 0, loc);
            else stage.handleKeyUp(code, ch, loc);
            break;
        }
        case SDL_TEXTINPUT: stage.handleTextInput(e.text.text); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, so they skip toStage(): 0.5 on a 1280
            // wide stage is 640.
            double x = e.tfinger.x * stage.get_stageWidth(), y = e.tfinger.y * stage.get_stageHeight();
            // Keeps the low 31 bits of a 64-bit id, which fit a non-negative int. Begin, move and
            // end are cut alike, so they still match.
            int id = int(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) stage.handleTouchBegin(id, x, y);
            else if (e.type == SDL_FINGERMOTION) stage.handleTouchMove(id, x, y);
            else stage.handleTouchEnd(id, x, y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here cdevice.which is a device index, but on removal it is an instance id. The
            // instance id is therefore looked up and becomes the pad's id, by which the later
            // events find it.
            SDL_GameController* gc = sdl().GameControllerOpen(e.cdevice.which);
            if (!gc) break;
            SDL_JoystickID id = sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(gc));
            const char* name = sdl().GameControllerName(gc);
            Gamepad::connect(int(id), name ? name : "");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto pad = Gamepad::byId(int(e.cdevice.which))) pad->disconnect();
            // No handle is kept from the opening, so SDL is asked for it by instance id.
            if (SDL_GameController* gc = sdl().GameControllerFromInstanceID(e.cdevice.which)) sdl().GameControllerClose(gc);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto pad = Gamepad::byId(int(e.caxis.which))) pad->injectRawAxis(e.caxis.axis, e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto pad = Gamepad::byId(int(e.cbutton.which)))
                pad->injectButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
    }
}

void SDLWindow::present(const display::Surface& frame) {
    if (!_renderer) {
        presentToSurface(frame);
        return;
    }
    // The texture is kept between frames and remade when the frame's size changes. If that fails
    // it stays null, and the next frame tries again.
    if (!_texture || _texW != frame.width() || _texH != frame.height()) {
        if (_texture) sdl().DestroyTexture(_texture);
        _texture = sdl().CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        _texW = frame.width();
        _texH = frame.height();
        if (!_texture) {
            LOG("ERROR - cannot create the frame texture: ", sdl().GetError());
            return;
        }
    }
    sdl().UpdateTexture(_texture, nullptr, frame.pixels(), frame.width() * 4);
    showTexture();
}

void SDLWindow::showTexture() {
    // The whole window is redrawn even after a partial upload, since the back buffer is undefined
    // after RenderPresent. The texture is drawn at its own size, not stretched, so a larger window
    // shows the cleared black beyond it.
    sdl().SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    sdl().RenderClear(_renderer);
    SDL_Rect dst = {0, 0, _texW, _texH};
    sdl().RenderCopy(_renderer, _texture, nullptr, &dst);
    sdl().RenderPresent(_renderer);
}

void SDLWindow::presentRegions(const display::Surface& frame, std::span<const display::PixelRect> regions) {
    const display::PixelRect all{0, 0, frame.width(), frame.height()};
    // An empty list means the whole frame, not that nothing changed.
    if (regions.empty() || (regions.size() == 1 && regions[0] == all)) return present(frame);
    if (!_renderer) {
        SDL_Surface* target = sdl().GetWindowSurface(_window);
        // A window surface other than the one last filled holds nothing yet.
        if (!target || target != _presentedSurface || target->w != frame.width() || target->h != frame.height())
            return presentToSurface(frame);
        _updateRects.clear();
        if (SDL_MUSTLOCK(target)) sdl().LockSurface(target);
        for (const auto& region : regions) {
            // Clipping keeps the copy inside the frame and the target, which were just found to be
            // the same size.
            display::PixelRect r = region.intersect(all);
            if (r.empty()) continue;
            copyToSurface(frame, target, r);
            _updateRects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
        if (SDL_MUSTLOCK(target)) sdl().UnlockSurface(target);
        if (!_updateRects.empty()) sdl().UpdateWindowSurfaceRects(_window, _updateRects.data(), int(_updateRects.size()));
        return;
    }
    // A partial upload relies on the texture still holding the rest of the previous frame.
    if (!_texture || _texW != frame.width() || _texH != frame.height()) return present(frame);
    for (const auto& region : regions) {
        display::PixelRect r = region.intersect(all);
        if (r.empty()) continue;
        SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        // The source starts at the region's first pixel, but the pitch stays the whole frame's.
        // Region {10, 2, 30, 5} of an 800 wide frame is 20 by 3, starts at pixel 2 * 800 + 10 =
        // 1610, and its rows lie 800 pixels apart.
        sdl().UpdateTexture(_texture, &rect, frame.pixels() + size_t(r.y0) * frame.width() + r.x0, frame.width() * 4);
    }
    showTexture();
}

// The region must lie inside both frame and target; the callers see to that. src counts in 32-bit
// pixels, while dst counts in bytes.
void SDLWindow::copyToSurface(const display::Surface& frame, SDL_Surface* target, const display::PixelRect& r) {
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    const uint32_t* src = frame.pixels() + size_t(r.y0) * frame.width() + r.x0;
    auto* dst = static_cast<uint8_t*>(target->pixels) + size_t(r.y0) * target->pitch +
                size_t(r.x0) * target->format->BytesPerPixel;
    // SDL's RGB888 also takes 32 bits a pixel and leaves the top byte unused, so ARGB pixels can
    // be copied unchanged.
    bool sameFormat = target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                      target->format->format == SDL_PIXELFORMAT_RGB888;
    if (sameFormat) {
        // Copied row by row, because the target's pitch may be wider than its pixels and the
        // region narrower than the frame.
        for (int y = 0; y < h; ++y)
            std::memcpy(dst + size_t(y) * target->pitch, src + size_t(y) * frame.width(), size_t(w) * 4);
    } else {
        sdl().ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, src, frame.width() * 4, target->format->format, dst,
                          target->pitch);
    }
}

void SDLWindow::presentToSurface(const display::Surface& frame) {
    // Valid until the window changes size; SDL makes a new one then.
    SDL_Surface* target = sdl().GetWindowSurface(_window);
    // Lets presentRegions() recognise a surface that already holds a whole frame.
    _presentedSurface = target;
    if (!target) return;
    if (SDL_MUSTLOCK(target)) sdl().LockSurface(target);
    int w = std::min(frame.width(), target->w), h = std::min(frame.height(), target->h);
    copyToSurface(frame, target, {0, 0, w, h});
    if (SDL_MUSTLOCK(target)) sdl().UnlockSurface(target);
    // A window larger than the frame (while a resize is on its way) shows black beyond it.
    SDL_Rect right{w, 0, target->w - w, target->h}, below{0, h, w, target->h - h};
    // An 800 by 600 frame in a 1000 by 700 window leaves right 200 by 700 at x = 800 and below 800
    // by 100 at y = 600, without overlap. A frame at least as large as the window leaves both
    // empty.
    if (right.w > 0) sdl().FillRect(target, &right, 0);
    if (below.h > 0) sdl().FillRect(target, &below, 0);
    sdl().UpdateWindowSurface(_window);
}

}  // namespace platform
