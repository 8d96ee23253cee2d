#include "platform/SDLWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/Keyboard.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "platform/Gamepad.h"
#include "platform/KeyMap.h"
#include "platform/WindowManagerProbe.h"
#include "util/Log.h"

namespace platform {

namespace {

// The display framework's window services, backed by SDL.
class SDLServices : public display::PlatformServices {
public:
    SDLServices(SDLWindow* owner, SDL_Window* w) : _owner(owner), _window(w) {}

    void setClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
    std::string getClipboardText() override {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }
    bool openURL(const std::string& url) override {
        // SDL starts the desktop's opener directly (no shell involved).
        if (SDL_OpenURL(url.c_str()) != 0) {
            LOG("ERROR - cannot open address: ", SDL_GetError());
            return false;
        }
        return true;
    }
    void showCursor(bool visible) override {
        cursorVisible = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    bool hasCursor() const override { return true; }
    bool setFullScreen(bool on) override {
        fullScreen = _owner->setFullScreen(on);
        return fullScreen;
    }
    double screenDPI() const override {
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(_window);
        if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 96;
        return ddpi;
    }
    bool supportsTouch() const override { return SDL_GetNumTouchDevices() > 0; }

private:
    SDLWindow* _owner;
    SDL_Window* _window;
};

// Whether the renderer draws through OpenGL done by the CPU (a virtual display,
// a machine without a graphics driver). There, handing each frame to the GL
// rasteriser costs several times what copying it into the window does.
bool softwareGL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    std::string r(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

std::unique_ptr<SDLWindow> SDLWindow::open(const WindowSettings& s) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        LOG("ERROR - cannot start the video system: ", SDL_GetError());
        return nullptr;
    }
    // Without a display the video system falls back to a driver that shows
    // nothing: a window nobody sees is no window, unless that driver was asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(asked && std::string(asked).find(driver) != std::string::npos)) {
        LOG("ERROR - no display: the video system found only its \"", driver, "\" driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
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
    int x = s.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : s.x;
    int y = s.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : s.y;
    std::unique_ptr<SDLWindow> w(new SDLWindow());
    w->_title = s.title;
    w->_resizable = s.resizable;
    w->_window = SDL_CreateWindow(s.title.c_str(), x, y, std::max(s.width, 1), std::max(s.height, 1), flags);
    if (!w->_window) {
        LOG("ERROR - cannot open the window: ", SDL_GetError());
        return nullptr;
    }
    Uint32 rflags = s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->_renderer = SDL_CreateRenderer(w->_window, -1, rflags | SDL_RENDERER_ACCELERATED);
    if (w->_renderer && softwareGL(w->_renderer)) {
        // Frames go straight into the window's own pixels instead (shared
        // memory on X11), not through a GL texture drawn by the CPU.
        SDL_DestroyRenderer(w->_renderer);
        w->_renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(w->_window)) {
            LOG("presenting frames through the window surface (no graphics acceleration)");
        } else {
            w->_renderer = SDL_CreateRenderer(w->_window, -1, rflags | SDL_RENDERER_ACCELERATED);
        }
    } else if (!w->_renderer) {
        w->_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->_renderer && !SDL_GetWindowSurface(w->_window)) {
        LOG("ERROR - cannot draw into the window: ", SDL_GetError());
        return nullptr;
    }
    w->_hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    w->_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_StartTextInput();
    w->_services = std::make_shared<SDLServices>(w.get(), w->_window);
    display::PlatformServices::install(w->_services);
    // The window opens at its windowed size and place, then covers the display:
    // that is the size and place the first switch out of full screen gives back.
    if (s.fullscreen) w->_services->setFullScreen(true);
    return w;
}

SDLWindow::~SDLWindow() {
    display::PlatformServices::reset();
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_hand) SDL_FreeCursor(_hand);
    if (_arrow) SDL_FreeCursor(_arrow);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SDLWindow::set_title(const std::string& t) {
    _title = t;
    SDL_SetWindowTitle(_window, t.c_str());
}

void SDLWindow::set_resizable(bool r) {
    _resizable = r;
    SDL_SetWindowResizable(_window, r ? SDL_TRUE : SDL_FALSE);
}

bool SDLWindow::setFullScreen(bool on) {
    if (on == _fullScreen) return _fullScreen;
    if (on) {
        SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
        SDL_GetWindowSize(_window, &_windowed.w, &_windowed.h);
        _bordered = (SDL_GetWindowFlags(_window) & SDL_WINDOW_BORDERLESS) == 0;
        if (windowManagerRunning(_window)) {
            if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                LOG("ERROR - cannot change full screen: ", SDL_GetError());
                return _fullScreen;
            }
            _coveredByHand = false;
        } else {
            // Nobody would act on a full-screen request: cover the display ourselves.
            SDL_Rect bounds;
            int display = SDL_GetWindowDisplayIndex(_window);
            if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
                LOG("ERROR - cannot change full screen: ", SDL_GetError());
                return _fullScreen;
            }
            SDL_SetWindowBordered(_window, SDL_FALSE);
            SDL_SetWindowSize(_window, bounds.w, bounds.h);
            SDL_SetWindowPosition(_window, bounds.x, bounds.y);
            SDL_RaiseWindow(_window);
            _coveredByHand = true;
        }
        _fullScreen = true;
        return true;
    }
    if (_coveredByHand) {
        SDL_SetWindowBordered(_window, _bordered ? SDL_TRUE : SDL_FALSE);
    } else if (SDL_SetWindowFullscreen(_window, 0) != 0) {
        LOG("ERROR - cannot change full screen: ", SDL_GetError());
        return _fullScreen;
    }
    // Both ways end at the size and place the window had before.
    SDL_SetWindowSize(_window, _windowed.w, _windowed.h);
    SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
    _coveredByHand = false;
    _fullScreen = false;
    return false;
}

void SDLWindow::drawableSize(int& w, int& h) const {
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    else SDL_GetWindowSize(_window, &w, &h);
}

double SDLWindow::get_scale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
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
    SDL_SetCursor(hand ? _hand : _arrow);
}

bool SDLWindow::pollEvents(display::Stage& stage) {
    bool keepOpen = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, stage, keepOpen);
    return keepOpen;
}

void SDLWindow::handleEvent(const SDL_Event& e, display::Stage& stage, bool& keepOpen) {
    double sx = 0, sy = 0;
    auto mods = [&](Uint16 m) { stage.setModifiers(m & KMOD_CTRL, m & KMOD_ALT, m & KMOD_SHIFT); };
    switch (e.type) {
        case SDL_QUIT: keepOpen = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && _buttonsDown == 0) stage.handleMouseLeave();
            // The window's contents were lost: the next frame is drawn and presented whole.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) stage.invalidate();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = 0, h = 0;
                drawableSize(w, h);
                stage.setSize(w, h);
            }
            break;
        case SDL_MOUSEMOTION:
            toStage(e.motion.x, e.motion.y, sx, sy);
            mods(Uint16(SDL_GetModState()));
            stage.handleMouseMove(sx, sy);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touch events
            int button = e.button.button == SDL_BUTTON_RIGHT ? 2 : e.button.button == SDL_BUTTON_MIDDLE ? 1 : 0;
            toStage(e.button.x, e.button.y, sx, sy);
            mods(Uint16(SDL_GetModState()));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // Keep receiving the pointer outside the window while a button is held.
                if (_buttonsDown++ == 0) SDL_CaptureMouse(SDL_TRUE);
                stage.handleMouseDown(sx, sy, button);
            } else {
                if (_buttonsDown > 0 && --_buttonsDown == 0) SDL_CaptureMouse(SDL_FALSE);
                stage.handleMouseUp(sx, sy, button);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (dy != 0) stage.handleMouseWheel(dy * 3);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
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
            double x = e.tfinger.x * stage.get_stageWidth(), y = e.tfinger.y * stage.get_stageHeight();
            int id = int(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) stage.handleTouchBegin(id, x, y);
            else if (e.type == SDL_FINGERMOTION) stage.handleTouchMove(id, x, y);
            else stage.handleTouchEnd(id, x, y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            const char* name = SDL_GameControllerName(gc);
            Gamepad::connect(int(id), name ? name : "");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto pad = Gamepad::byId(int(e.cdevice.which))) pad->disconnect();
            if (SDL_GameController* gc = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(gc);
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
    if (!_texture || _texW != frame.width() || _texH != frame.height()) {
        if (_texture) SDL_DestroyTexture(_texture);
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        _texW = frame.width();
        _texH = frame.height();
        if (!_texture) {
            LOG("ERROR - cannot create the frame texture: ", SDL_GetError());
            return;
        }
    }
    SDL_UpdateTexture(_texture, nullptr, frame.pixels(), frame.width() * 4);
    showTexture();
}

void SDLWindow::showTexture() {
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SDL_Rect dst = {0, 0, _texW, _texH};
    SDL_RenderCopy(_renderer, _texture, nullptr, &dst);
    SDL_RenderPresent(_renderer);
}

void SDLWindow::presentRegions(const display::Surface& frame, std::span<const display::PixelRect> regions) {
    const display::PixelRect all{0, 0, frame.width(), frame.height()};
    if (regions.empty() || (regions.size() == 1 && regions[0] == all)) return present(frame);
    if (!_renderer) {
        SDL_Surface* target = SDL_GetWindowSurface(_window);
        // A window surface other than the one last filled holds nothing yet.
        if (!target || target != _presentedSurface || target->w != frame.width() || target->h != frame.height())
            return presentToSurface(frame);
        _updateRects.clear();
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        for (const auto& region : regions) {
            display::PixelRect r = region.intersect(all);
            if (r.empty()) continue;
            copyToSurface(frame, target, r);
            _updateRects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        if (!_updateRects.empty()) SDL_UpdateWindowSurfaceRects(_window, _updateRects.data(), int(_updateRects.size()));
        return;
    }
    if (!_texture || _texW != frame.width() || _texH != frame.height()) return present(frame);
    for (const auto& region : regions) {
        display::PixelRect r = region.intersect(all);
        if (r.empty()) continue;
        SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_UpdateTexture(_texture, &rect, frame.pixels() + size_t(r.y0) * frame.width() + r.x0, frame.width() * 4);
    }
    showTexture();
}

void SDLWindow::copyToSurface(const display::Surface& frame, SDL_Surface* target, const display::PixelRect& r) {
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    const uint32_t* src = frame.pixels() + size_t(r.y0) * frame.width() + r.x0;
    auto* dst = static_cast<uint8_t*>(target->pixels) + size_t(r.y0) * target->pitch +
                size_t(r.x0) * target->format->BytesPerPixel;
    bool sameFormat = target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                      target->format->format == SDL_PIXELFORMAT_RGB888;
    if (sameFormat) {
        for (int y = 0; y < h; ++y)
            std::memcpy(dst + size_t(y) * target->pitch, src + size_t(y) * frame.width(), size_t(w) * 4);
    } else {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, src, frame.width() * 4, target->format->format, dst,
                          target->pitch);
    }
}

void SDLWindow::presentToSurface(const display::Surface& frame) {
    // Valid until the window changes size; SDL makes a new one then.
    SDL_Surface* target = SDL_GetWindowSurface(_window);
    _presentedSurface = target;
    if (!target) return;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    int w = std::min(frame.width(), target->w), h = std::min(frame.height(), target->h);
    copyToSurface(frame, target, {0, 0, w, h});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    // A window larger than the frame (while a resize is on its way) shows black beyond it.
    SDL_Rect right{w, 0, target->w - w, target->h}, below{0, h, w, target->h - h};
    if (right.w > 0) SDL_FillRect(target, &right, 0);
    if (below.h > 0) SDL_FillRect(target, &below, 0);
    SDL_UpdateWindowSurface(_window);
}

}  // namespace platform
