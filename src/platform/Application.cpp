#include "platform/Application.h"

#include <SDL.h>

#include <cmath>

#include "display/Clock.h"
#include "display/PlatformServices.h"
#include "display/Timer.h"
#include "platform/HeadlessWindow.h"
#include "platform/SDLWindow.h"
#include "util/Log.h"

namespace platform {

namespace {
Application*& live() {
    static Application* app = nullptr;
    return app;
}
}  // namespace

Application* Application::current() { return live(); }

std::shared_ptr<Application> Application::create(const WindowSettings& settings, Mode mode) {
    std::unique_ptr<Window> window;
    int w = settings.width, h = settings.height;
    if (mode == Mode::Windowed) {
        auto sdl = SDLWindow::open(settings);
        if (!sdl) return nullptr;
        sdl->drawableSize(w, h);
        window = std::move(sdl);
        display::Clock::useSystem();
    } else {
        window = std::make_unique<HeadlessWindow>();
        window->set_title(settings.title);
        window->set_resizable(settings.resizable);
        display::Clock::useManual(0);
    }
    auto stage = display::Stage::create(w, h, settings.background);
    stage->set_frameRate(settings.frameRate);
    if (settings.fullscreen) stage->set_displayState(display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    auto app = std::shared_ptr<Application>(new Application(settings, std::move(window), stage));
    live() = app.get();
    return app;
}

Application::Application(const WindowSettings& settings, std::unique_ptr<Window> window,
                         std::shared_ptr<display::Stage> stage)
    : _settings(settings), _window(std::move(window)), _stage(std::move(stage)),
      _frame(std::make_unique<display::Surface>(_stage->get_stageWidth(), _stage->get_stageHeight())) {
    _stage->set_contentsScaleFactor(_window->get_scale());
}

Application::~Application() {
    if (live() == this) live() = nullptr;
    display::Timer::stopAll();
}

int64_t Application::frameInterval() const {
    double fps = _stage->get_frameRate();
    return std::max<int64_t>(1, std::llround(1000.0 / fps));
}

void Application::exit(int code) {
    display::Event e(display::Event::EXITING, false, true);
    dispatchEvent(e);
    if (e.isDefaultPrevented()) return;
    _exitCode = code;
    _running = false;
}

void Application::frameOnce() {
    if (!_window->pollEvents(*_stage)) {
        exit(0);
        if (!_running) return;
    }
    _stage->enterFrame(display::Clock::getTimer());
    int w = std::max(_stage->get_stageWidth(), 1), h = std::max(_stage->get_stageHeight(), 1);
    if (_frame->width() != w || _frame->height() != h) _frame = std::make_unique<display::Surface>(w, h);
    _stage->render(*_frame);
    _window->setHandCursor(_stage->wantsHandCursor());
    _window->present(*_frame);
    ++_frames;
}

void Application::step(int64_t advanceMs) {
    if (display::Clock::isManual()) display::Clock::advance(advanceMs < 0 ? frameInterval() : advanceMs);
    frameOnce();
}

int Application::run() {
    while (_running) {
        int64_t start = display::Clock::getTimer();
        step();
        if (!_window->isHeadless()) {
            int64_t spent = display::Clock::getTimer() - start;
            int64_t wait = frameInterval() - spent;
            if (wait > 0) SDL_Delay(Uint32(wait));
        }
    }
    return _exitCode;
}

}  // namespace platform
