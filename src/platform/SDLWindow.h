#pragma once
// The program's SDL window: presents frames through a streaming texture (or,
// where OpenGL would run on the CPU, straight into the window's pixels), maps SDL
// input to the stage, and provides clipboard, URL opening, cursor, full screen and
// DPI to the display framework, and the desktop's file chooser while it is open.

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

#include "display/PlatformServices.h"
#include "platform/Window.h"
#include "platform/WindowSettings.h"

namespace platform {

class SDLWindow : public Window {
public:
    // nullptr (with a log line) when SDL cannot be loaded or cannot open a window.
    static std::unique_ptr<SDLWindow> open(const WindowSettings& settings);
    ~SDLWindow() override;

    void set_title(const std::string& t) override;
    void set_resizable(bool r) override;
    double get_scale() const override;
    bool isHeadless() const override { return false; }
    bool pollEvents(display::Stage& stage) override;
    void present(const display::Surface& frame) override;
    void presentRegions(const display::Surface& frame, std::span<const display::PixelRect> regions) override;
    void setHandCursor(bool hand) override;

    // Full screen over the window's display, or back to the windowed size and
    // place it had before. Asks the window manager when one runs; without one
    // the window is made borderless and laid over the display by hand. Returns
    // whether the window is full screen afterwards.
    bool setFullScreen(bool on);
    bool isFullScreen() const { return _fullScreen; }

    // Size of the drawable area in device pixels.
    void drawableSize(int& w, int& h) const;
    SDL_Window* handle() const { return _window; }

private:
    SDLWindow() = default;
    void handleEvent(const SDL_Event& e, display::Stage& stage, bool& keepOpen);
    void toStage(int wx, int wy, double& sx, double& sy) const;
    // Copies the frame into the window's own pixels (when there is no renderer).
    void presentToSurface(const display::Surface& frame);
    // Copies a region of the frame into the window's pixels (locked if need be).
    static void copyToSurface(const display::Surface& frame, SDL_Surface* target, const display::PixelRect& area);
    // Draws the frame texture to the window.
    void showTexture();

    SDL_Window* _window = nullptr;
    bool _fullScreen = false;
    // Full screen made by hand (no window manager), and the window it replaced.
    bool _coveredByHand = false;
    SDL_Rect _windowed{};
    bool _bordered = true;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _texW = 0, _texH = 0;
    // The window surface the last whole frame went to, and the rectangles of
    // a partial update (kept between frames).
    SDL_Surface* _presentedSurface = nullptr;
    std::vector<SDL_Rect> _updateRects;
    SDL_Cursor* _hand = nullptr;
    SDL_Cursor* _arrow = nullptr;
    bool _handShown = false;
    int _buttonsDown = 0;
    std::shared_ptr<display::PlatformServices> _services;
};

}  // namespace platform
