/*
 * Turns an argument list into either options to run with or text and a status to stop with. CLI11
 * does the matching, and the validators reject bad values while it parses, so the code after the
 * try block handles checked values only. Some options are bound straight to the result; the
 * window's settings go through locals and are written out again as text arguments.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/AppInfo.h"

namespace app {

namespace {

const char* const PROGRAM = "pebblestorm";

// Largest window side the window layer accepts.
constexpr int MAX_SIDE = 16384;

// Case does not matter: "Shot.PNG" passes. The length test comes first because substr() would
// throw on a wrapped-around start.
bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
}

// "WxH" with both sides whole numbers from 1 to MAX_SIDE.
bool readSize(const std::string& text) {
    size_t x = text.find('x');
    // Both sides need at least one character, so "x320" and "768x" fail here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto side = [](const std::string& s) {
        // Five digits are enough for 16384 and keep atoi() from overflowing. A second "x" fails
        // here too: "768x320x2" leaves "320x2" as the height.
        if (s.empty() || s.size() > 5 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        int v = std::atoi(s.c_str());
        return v >= 1 && v <= MAX_SIDE;
    };
    return side(text.substr(0, x)) && side(text.substr(x + 1));
}

// For CLI11 an empty string from a validator means accepted; other text is the error message.
const CLI::Validator SIZE(
    [](std::string& s) -> std::string {
        return readSize(s) ? std::string() : "must be WIDTHxHEIGHT, each from 1 to " + std::to_string(MAX_SIDE);
    },
    "");

const CLI::Validator FRAME_COUNT(
    [](std::string& s) -> std::string {
        // Fifteen digits always fit the int64_t that receives them. A minus sign is no digit, so
        // the -1 that means "no limit" cannot be typed.
        bool digits = !s.empty() && s.size() <= 15 &&
                      std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
        return digits ? std::string() : "must be a whole number of frames, 0 or more (got \"" + s + "\")";
    },
    "");

const CLI::Validator FRAME_RATE(
    [](std::string& s) -> std::string {
        char* end = nullptr;
        double f = std::strtod(s.c_str(), &end);
        // The end pointer must reach the end of the text, so "30fps" fails. The range is written
        // as a negated "inside" test because NaN fails every comparison and is rejected this way.
        if (s.empty() || end != s.c_str() + s.size() || !(f > 0 && f <= 1000))
            return "must be a number of frames per second above 0 and at most 1000";
        return {};
    },
    "");

const CLI::Validator PNG_FILE(
    [](std::string& s) -> std::string {
        if (!endsWithPng(s)) return "screenshots are written as PNG only: give a file name ending in .png";
        // Checked now rather than after the whole run.
        std::filesystem::path folder = std::filesystem::path(s).parent_path();
        std::error_code ec;
        // A bare file name has an empty parent, meaning the current folder. With the error code, a
        // failed lookup counts as no folder instead of throwing.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            return "the folder " + folder.string() + " does not exist";
        return {};
    },
    "");

// parse() relies on this when it calls root.back().
const CLI::Validator NOT_EMPTY(
    [](std::string& s) -> std::string { return s.empty() ? "must not be empty" : std::string(); }, "");

const char* const FOOTER =
    "A windowed run, with or without --frames, runs in real time at the frame rate.\n"
    "A --headless run keeps to the frame rate too, unless --frames is given: then\n"
    "it runs its frames as fast as it can. Escape switches full screen off and on.";

}  // namespace

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    Result r;
    Options& o = r.options;
    bool windowed = false, fullscreen = false;
    std::string size, title, root;
    double fps = 0;

    CLI::App app{"Plays the packaged game \"Pebblestorm\".", PROGRAM};
    app.set_version_flag("--version", AppInfo::banner(), "Print the version and exit");
    auto* win = app.add_flag("--windowed", windowed, "Open a window instead of full screen");
    auto* full = app.add_flag("--fullscreen", fullscreen, "Open full screen (the default)");
    // Giving both flags is a parse error and ends with status 2.
    win->excludes(full);
    app.add_option("--size", size, "Window size in pixels (default 768x320)")->type_name("WxH")->check(SIZE);
    app.add_option("--title", title, "Window title (default \"Pebblestorm\")")->type_name("TEXT");
    app.add_option("--fps", fps, "Frame rate the window starts with (default 30; the game raises it to 60)")
        ->type_name("N")
        ->check(FRAME_RATE);
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--frames", o.frames, "Stop after N frames")->type_name("N")->check(FRAME_COUNT);
    app.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG image")
        ->type_name("FILE.png")
        ->check(PNG_FILE);
    app.add_flag("--metrics", o.metrics, "Show the performance overlay");
    app.add_flag("--verbose", o.verbose, "Print the whole log on standard error too (it always goes to the log file)");
    app.add_option("--root", root, "Folder of the packaged game (default: the current folder)")
        ->type_name("DIR")
        ->check(NOT_EMPTY);
    app.footer(FOOTER);

    std::ostringstream out, err;
    try {
        // CLI11 reports help and version by throwing types derived from ParseError, so their
        // handlers must stand before the general one.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        r.stop = true;
        r.status = app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        r.stop = true;
        r.status = app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        r.stop = true;
        r.status = app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        r.stop = true;
        // One fixed status replaces CLI11's own range of error codes.
        r.status = 2;
        err << PROGRAM << ": " << e.what() << "\nRun " << PROGRAM << " --help for the options.\n";
    }
    r.out = out.str();
    r.err += err.str();
    if (r.stop) return r;

    if (windowed) o.windowArgs.push_back("--windowed");
    if (fullscreen) o.windowArgs.push_back("--fullscreen");
    if (!size.empty()) o.windowArgs.insert(o.windowArgs.end(), {"--size", size});
    // Asks whether the option was given, not whether the text is empty, so an empty title is still
    // passed on.
    if (app.count("--title")) o.windowArgs.insert(o.windowArgs.end(), {"--title", title});
    if (app.count("--fps")) {
        std::ostringstream f;
        // Seventeen significant digits bring any double back unchanged when read again; 30 is
        // still written as "30".
        f.precision(17);
        f << fps;
        o.windowArgs.insert(o.windowArgs.end(), {"--fps", f.str()});
    }
    // "game" becomes "game/", while "game/" stays as it is.
    if (app.count("--root")) o.root = root.back() == '/' ? root : root + "/";
    return r;
}

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    // Two extra places: the program name and the closing null. Two arguments make four entries and
    // an argc of 3, as the null is not counted. The pointers borrow from args, which outlives the
    // call.
    argv.reserve(args.size() + 2);
    argv.push_back(PROGRAM);
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return parse(int(args.size() + 1), argv.data());
}

}  // namespace app
