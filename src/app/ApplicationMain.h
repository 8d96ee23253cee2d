#pragma once
// The program entry: the application's identity and window, the packaged
// library and fonts, the preloader, then the document object on the stage.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/WindowSettings.h"

namespace display {
class Stage;
}

class ApplicationMain {
public:
    struct Context {
        int32_t antialiasing = 4;
        uint32_t background = 0xFFFFFF;
        int32_t colorDepth = 32;
        bool depth = true;
        bool hardware = true;
        bool stencil = true;
        std::optional<std::string> type;
        bool vsync = false;
    };

    // The window the program asks for.
    struct WindowRecord {
        bool allowHighDPI = false;
        bool alwaysOnTop = false;
        bool borderless = false;
        int32_t frameRate = 30;
        bool fullscreen = true;
        int32_t height = 320;
        bool hidden = false;
        bool maximized = false;
        bool minimized = false;
        std::map<std::string, std::string> parameters;
        bool resizable = false;
        std::string title = "Pebblestorm";
        int32_t width = 768;
        std::optional<int32_t> x, y;
        Context context;

        // Each field of the record named in `config` takes its value (window
        // fields first, then the context's); other names change nothing.
        void apply(const std::map<std::string, std::string>& config);
        platform::WindowSettings settings() const;
    };

    // What the program runs with beyond the window options.
    struct Options {
        bool headless = false;
        int64_t frames = -1;     // stop after this many frames (-1: until closed or stopped)
        std::string screenshot;  // written after the last frame
    };

    // The application's meta record.
    static std::map<std::string, std::string> meta();

    // The program: reads the options, runs until the window closes, returns the exit code.
    static int main(int argc, char** argv);
    // Opens the application and shows the game without running the frame
    // loop: the first part of create, for the program and for tests.
    // Null when no window could be opened.
    static std::shared_ptr<platform::Application> launch(const std::map<std::string, std::string>* config,
                                                         const std::vector<std::string>& args,
                                                         platform::Application::Mode mode);
    // Runs until the window closes, a stop signal arrives or the frames of
    // `options` are done; then writes local storage and the screenshot.
    static int create(const std::map<std::string, std::string>* config, const std::vector<std::string>& args,
                      const Options& options);
    // create's work, leaving the application to the caller (the program ends
    // without taking it apart; see fullTeardown).
    static int play(const std::map<std::string, std::string>* config, const std::vector<std::string>& args,
                    const Options& options, std::shared_ptr<platform::Application>& app);
    // Whether the program takes every object apart before it exits: yes in
    // sanitizer builds (their leak check needs it), no otherwise, where the
    // end flushes what is kept and ends the process at once.
    // PEBBLE_FULL_TEARDOWN=1 or 0 in the environment decides instead.
    static bool fullTeardown();
    // Closes the log file, flushes the standard streams and ends the process
    // with `code`, without running any destructor.
    [[noreturn]] static void endNow(int code);
    // The message to stop with when the folder (empty: the current one) holds
    // no packaged game; none when it does.
    static std::optional<std::string> missingPackage(const std::string& root);
    // Sends the full log to the log file in the user's state folder; the
    // terminal keeps warnings, errors and the banner (everything if verbose).
    static void startLog(bool verbose);
    // When the library has loaded: the document object goes on the stage.
    // False (logged, and said on the stage) when that failed: the run then
    // ends with a status other than 0.
    static bool start(const std::shared_ptr<display::Stage>& stage);
    // Whether the last start failed.
    static inline bool startFailed = false;
};
