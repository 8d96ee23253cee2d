/*
 * Builds the window, clock, stage and frame surface as a set, then drives them one frame at a
 * time. run() calls step(), which moves a manual clock and then calls frameOnce(). That method
 * looks for a stop signal first, then polls the window, advances the stage and draws. Signals, a
 * closed window and exit() all end the loop the same way: they set _exitCode and clear _running,
 * which run() tests before the next frame.
 */
#include "platform/Application.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "display/Clock.h"
#include "display/PlatformServices.h"
#include "display/SDLLibrary.h"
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

namespace {
// The handler may interrupt any code, so it only stores the number; events and logging wait for
// frameOnce(). A second signal before then replaces the first.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int sig) { stopSignal = sig; }
}  // namespace

void Application::stopOnSignals() {
    // The window layer would otherwise install its own handlers, which only
    // queue a quit event for the next poll. A headless run never opens it.
    display::setSDLHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int Application::pendingSignal() { return stopSignal; }

std::shared_ptr<Application> Application::create(const WindowSettings& settings, Mode mode) {
    std::unique_ptr<Window> window;
    int w = settings.width, h = settings.height;
    if (mode == Mode::Windowed) {
        auto sdl = SDLWindow::open(settings);
        if (!sdl) return nullptr;
        // The size the window really got replaces the requested one, so the stage and the frame
        // match it.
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
    // A bare pointer: current() keeps nothing alive, and a later create() takes the place over.
    live() = app.get();
    return app;
}

// The initialisers read _stage, not the moved-from parameter, so _stage must stay declared before
// _frame.
Application::Application(const WindowSettings& settings, std::unique_ptr<Window> window,
                         std::shared_ptr<display::Stage> stage)
    : _settings(settings), _window(std::move(window)), _stage(std::move(stage)),
      _frame(std::make_unique<display::Surface>(_stage->get_stageWidth(), _stage->get_stageHeight())) {
    _stage->set_contentsScaleFactor(_window->get_scale());
}

Application::~Application() {
    // A newer application may have taken the slot; it must not be cleared then.
    if (live() == this) live() = nullptr;
    display::Timer::stopAll();
}

int64_t Application::frameInterval() const {
    double fps = _stage->get_frameRate();
    // At 60 fps 16.67 rounds to 17 ms; at 3000 fps 0.33 rounds to 0 and is raised to 1, so the
    // clock still moves.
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
    if (int sig = stopSignal) {
        stopSignal = 0;
        LOG("stopping on signal ", sig);
        // A signal is not a request a listener may refuse: it is told, then the loop ends.
        display::Event e(display::Event::EXITING, false, false);
        dispatchEvent(e);
        // Follows the shell's convention: SIGTERM (15) gives 143.
        _exitCode = 128 + sig;
        _running = false;
        return;
    }
    // A listener may refuse the close; _running then stays true and the frame goes on as usual.
    if (!_window->pollEvents(*_stage)) {
        exit(0);
        if (!_running) return;
    }
    _stage->enterFrame(display::Clock::getTimer());
    int w = std::max(_stage->get_stageWidth(), 1), h = std::max(_stage->get_stageHeight(), 1);
    // The new surface has none of the old pixels, and a stage of size 0 still gets a 1 x 1 one.
    if (_frame->width() != w || _frame->height() != h) _frame = std::make_unique<display::Surface>(w, h);
    // A frame that shows nothing new is neither drawn nor presented again; one
    // that changed in places is drawn and presented there only.
    bool drawn = _stage->render(*_frame);
    _window->setHandCursor(_stage->wantsHandCursor());
    if (drawn) _window->presentRegions(*_frame, _stage->damagedRegions());
    ++_frames;
}

void Application::step(int64_t advanceMs) {
    if (display::Clock::isManual()) display::Clock::advance(advanceMs < 0 ? frameInterval() : advanceMs);
    frameOnce();
}

int Application::run(int64_t maxFrames, bool paced) {
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now();
    for (int64_t n = 0; _running && (maxFrames < 0 || n < maxFrames); ++n) {
        step();
        if (!paced || !_running) continue;
        // Counted from the last due time, not from now, so the work is part of the interval: after
        // 5 ms of a 17 ms frame the sleep is 12 ms.
        due += std::chrono::milliseconds(frameInterval());
        auto now = Clock::now();
        // A late frame does not make the next ones hurry to catch up.
        if (due <= now) due = now;
        else std::this_thread::sleep_until(due);
    }
    return _exitCode;
}

}  // namespace platform
