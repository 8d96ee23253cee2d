#pragma once
// The frame loop: owns the window (SDL or headless), the stage and the frame.
//
// Each frame: window input -> due timers -> "enterFrame"/"exitFrame" -> composite
// -> present (neither of the last two when nothing shown changed). Windowed runs
// use the system clock; headless runs use the manual clock, which step()
// advances by one frame interval. run() keeps either to the stage's frame rate
// in real time unless asked to go as fast as it can.
//
//   auto app = platform::Application::create(settings, platform::Application::Mode::Windowed);
//   app->get_stage()->addChild(root);
//   return app->run();

#include <cstdint>
#include <memory>
#include <string>

#include "display/EventDispatcher.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "platform/Window.h"
#include "platform/WindowSettings.h"

namespace platform {

class Application : public display::EventDispatcher {
public:
    enum class Mode { Windowed, Headless };

    // nullptr (with a log line) when a window cannot be opened.
    static std::shared_ptr<Application> create(const WindowSettings& settings, Mode mode);
    ~Application() override;

    const std::shared_ptr<display::Stage>& get_stage() const { return _stage; }
    Window& get_window() { return *_window; }
    const WindowSettings& get_settings() const { return _settings; }
    bool isHeadless() const { return _window->isHeadless(); }

    // Runs frames until exit(), until the window is closed, until a stop signal
    // arrives (see stopOnSignals) or until `maxFrames` frames have run (-1: no
    // limit); returns the exit code. `paced`: wait out the rest of each frame
    // interval in real time (false: as fast as possible).
    int run(int64_t maxFrames = -1, bool paced = true);
    // One frame. Headless, the clock first moves by `advanceMs` (default: one frame
    // interval at the stage's frame rate, rounded).
    void step(int64_t advanceMs = -1);
    // Dispatches a cancelable "exiting" event; unless a listener prevents it, the
    // loop stops and run() returns `code`.
    void exit(int code);
    bool isRunning() const { return _running; }

    // From now on SIGINT, SIGTERM and SIGHUP stop the frame loop at the start of
    // the next frame (exit code 128 + the signal) instead of killing the process,
    // so the program's exit path runs. For the program; tests may raise one.
    static void stopOnSignals();
    // The stop signal received and not yet acted on (0: none).
    static int pendingSignal();
    int exitCode() const { return _exitCode; }

    // The last composited frame.
    const display::Surface& frame() const { return *_frame; }
    bool writeScreenshot(const std::string& path) const { return _frame->writePNG(path); }
    int64_t frameCount() const { return _frames; }

    // The live application (nullptr when none).
    static Application* current();

    std::string className() const override { return "Application"; }

private:
    Application(const WindowSettings& settings, std::unique_ptr<Window> window, std::shared_ptr<display::Stage> stage);
    void frameOnce();
    int64_t frameInterval() const;

    WindowSettings _settings;
    std::unique_ptr<Window> _window;
    std::shared_ptr<display::Stage> _stage;
    std::unique_ptr<display::Surface> _frame;
    bool _running = true;
    int _exitCode = 0;
    int64_t _frames = 0;
};

}  // namespace platform
