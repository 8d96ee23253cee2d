#pragma once
// The program's command line. The arguments are outside input: parse() never
// throws and never exits the process; it says what to print and with which
// status to stop, or hands back the options to run with.
//
//   auto r = app::CommandLine::parse(argc, argv);
//   if (r.stop) { std::cout << r.out; std::cerr << r.err; return r.status; }
//
// --help and --version stop with status 0; a malformed value, an unknown option
// or a stray argument stops with status 2 and one message on `err`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class CommandLine {
public:
    struct Options {
        bool headless = false;
        // Frames to run, then stop (-1: until the window closes). With it a
        // headless run goes as fast as it can; without it a headless run keeps
        // to the frame rate.
        int64_t frames = -1;
        // A PNG of the last frame is written here.
        std::string screenshot;
        bool metrics = false;
        // The whole log on standard error, not only warnings and errors.
        bool verbose = false;
        // The folder the packaged game is read from, ending in "/".
        std::optional<std::string> root;
        // The window's options in the form the window settings read
        // (--windowed, --fullscreen, --size WxH, --title T, --fps N).
        std::vector<std::string> windowArgs;
    };

    struct Result {
        bool stop = false;  // true: print `out`/`err` and exit with `status`
        int status = 0;
        std::string out;
        std::string err;
        Options options;
    };

    static Result parse(int argc, const char* const* argv);
    static Result parse(const std::vector<std::string>& args);  // without the program name
};

}  // namespace app
