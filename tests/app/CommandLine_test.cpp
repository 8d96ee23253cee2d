// The program's command line: options, help, version and refusals, read by the
// parser and by the real program; and how a run ends on a signal.

#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>
#include <thread>

#include "app/ProgramFixture.h"
#include "display/SharedObject.h"

namespace {

using app::CommandLine;
using pebbletest::Program;

TEST(CommandLine, ReadsEveryOptionAndRefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        int status;        // -1: runs
        const char* text;  // in the message (stdout for status 0, stderr otherwise)
    } cases[] = {
        {{}, -1, ""},
        {{"--help"}, 0, "--screenshot"},
        {{"-h"}, 0, "--frames"},
        {{"--version"}, 0, "Pebblestorm 1.1.0"},
        {{"--frames", "abc"}, 2, "--frames"},
        {{"--frames", "-5"}, 2, "-5"},
        {{"--frames"}, 2, "--frames"},
        {{"--frames", "1.5"}, 2, "--frames"},
        {{"--bogus"}, 2, "--bogus"},
        {{"stray"}, 2, "stray"},
        {{"--screenshot", "x.jpg"}, 2, "PNG"},
        {{"--screenshot", "x"}, 2, "PNG"},
        {{"--size", "0x5"}, 2, "--size"},
        {{"--size", "12"}, 2, "--size"},
        {{"--size", "99999x5"}, 2, "--size"},
        {{"--fps", "nan"}, 2, "--fps"},
        {{"--fps", "0"}, 2, "--fps"},
        {{"--windowed", "--fullscreen"}, 2, "excludes"},
        {{"--root", ""}, 2, "--root"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        auto r = CommandLine::parse(c.args);
        if (c.status < 0) {
            EXPECT_FALSE(r.stop) << line << r.err;
            continue;
        }
        ASSERT_TRUE(r.stop) << line;
        EXPECT_EQ(r.status, c.status) << line;
        const std::string& message = c.status == 0 ? r.out : r.err;
        EXPECT_NE(message.find(c.text), std::string::npos) << line << "\n" << message;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("--help"), std::string::npos) << line;
        }
    }
}

TEST(CommandLine, HandsOverTheOptionsToRunWith) {
    auto r = CommandLine::parse({"--headless", "--frames", "12", "--screenshot", "out.PNG", "--metrics", "--root",
                                 "/tmp/game", "--windowed", "--size", "1280x800", "--title", "My game", "--fps",
                                 "24"});
    ASSERT_FALSE(r.stop) << r.err;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "out.PNG");
    EXPECT_TRUE(o.metrics);
    EXPECT_EQ(o.root, "/tmp/game/");
    EXPECT_EQ(o.windowArgs, (std::vector<std::string>{"--windowed", "--size", "1280x800", "--title", "My game",
                                                       "--fps", "24"}));
    platform::WindowSettings s;
    std::string error;
    ASSERT_TRUE(s.applyArguments(o.windowArgs, error)) << error;
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 800);
    EXPECT_EQ(s.title, "My game");
    EXPECT_EQ(s.frameRate, 24);

    auto d = CommandLine::parse(std::vector<std::string>{});
    EXPECT_EQ(d.options.frames, -1);
    EXPECT_FALSE(d.options.root.has_value());
    EXPECT_TRUE(d.options.windowArgs.empty());
}

struct Run {
    int status = -1;
    std::string out, err;
};

// Changes to the program's environment: a value to set, or none to unset.
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs the program with the arguments (in `cwd` when given); its standard
// output and error are kept.
// The program as built (the launcher, with the engine beside it).
std::string builtProgram() { return (pebbletest::packageDir().parent_path() / "src/app/pebblestorm").string(); }

Run runProgram(const std::vector<std::string>& args, const Env& env = {}, const std::string& cwd = "",
               const std::string& program = builtProgram()) {
    auto dir = pebbletest::fs::temp_directory_path() / ("pebble-cli-" + std::to_string(getpid()));
    pebbletest::fs::create_directories(dir);
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::freopen((dir / "out").c_str(), "w", stdout);
        std::freopen((dir / "err").c_str(), "w", stderr);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Run r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const pebbletest::fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    pebbletest::fs::remove_all(dir);
    return r;
}

TEST(CommandLine, TheProgramPrintsHelpAndRefusesBadValuesBeforeStarting) {
    auto help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--windowed", "--fullscreen", "--size", "--title", "--fps", "--headless", "--frames",
                               "--screenshot", "--metrics", "--root", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err.find("Vantrel app startup"), std::string::npos);  // nothing started

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--frames", "abc"}, {"--frames", "-5"}, {"--nope"}, {"--screenshot", "x.jpg"}}) {
        auto r = runProgram(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("pebblestorm: "), std::string::npos) << args[0] << r.err;
        EXPECT_EQ(r.err.find("Vantrel app startup"), std::string::npos) << args[0];
    }
}

// The launcher answers the command line on its own and needs the engine beside
// it only to run; without it a run fails with a message, not a crash.
TEST(CommandLine, TheLauncherAnswersAloneAndSaysWhenTheEngineIsMissing) {
    auto alone = pebbletest::fs::temp_directory_path() / ("pebble-launcher-" + std::to_string(getpid()));
    pebbletest::fs::remove_all(alone);
    pebbletest::fs::create_directories(alone);
    std::string launcher = (alone / "pebblestorm").string();
    pebbletest::fs::copy_file(builtProgram(), launcher);

    auto version = runProgram({"--version"}, {}, "", launcher);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Pebblestorm 1.1.0 (build 1)\n");
    EXPECT_EQ(runProgram({"--help"}, {}, "", launcher).status, 0);
    EXPECT_EQ(runProgram({"--frames", "abc"}, {}, "", launcher).status, 2);

    auto run = runProgram({"--headless", "--frames", "1", "--root", pebbletest::packageDir().string()}, {}, "", launcher);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pebblestorm: cannot start the game engine " + (alone / "pebblestorm-engine").string()),
              std::string::npos)
        << run.err;
    pebbletest::fs::remove_all(alone);
}

// The log file of a run whose state folder is `state`.
std::string logOf(const pebbletest::fs::path& state) {
    std::ifstream in(state / "pebblestorm" / "pebblestorm.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for a test, removed when it ends.
struct Scratch {
    explicit Scratch(const std::string& name)
        : path(pebbletest::fs::temp_directory_path() / ("pebble-" + name + "-" + std::to_string(getpid()))) {
        pebbletest::fs::remove_all(path);
        pebbletest::fs::create_directories(path);
    }
    ~Scratch() { pebbletest::fs::remove_all(path); }
    pebbletest::fs::path path;
};

TEST(CommandLine, WithoutAPackageTheProgramSaysSoAndStopsBeforeStarting) {
    Scratch empty("no-package");
    auto named = runProgram({"--headless", "--frames", "5", "--root", empty.path.string() + "/"});
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err, "pebblestorm: no packaged game in " + empty.path.string() +
                             " (manifest/default.json not found)\n");
    // Run from a folder without one, as a player double-clicking the program might.
    auto here = runProgram({"--headless", "--frames", "5"}, {}, empty.path.string());
    EXPECT_EQ(here.status, 2);
    EXPECT_EQ(here.err, "pebblestorm: no packaged game in " + empty.path.string() +
                            " (manifest/default.json not found)\n");
    EXPECT_FALSE(pebbletest::fs::exists(empty.path / "pebblestorm"));
}

TEST(CommandLine, AScreenshotIntoAMissingFolderIsRefusedAtStart) {
    auto r = CommandLine::parse({"--screenshot", "/nonexistent-pebble-folder/shot.png"});
    ASSERT_TRUE(r.stop);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/nonexistent-pebble-folder does not exist"), std::string::npos) << r.err;
    EXPECT_FALSE(CommandLine::parse({"--screenshot", "shot.png"}).stop);
    auto run = runProgram({"--headless", "--root", pebbletest::packageDir().string(), "--screenshot",
                           "/nonexistent-pebble-folder/shot.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.find("Vantrel app startup"), std::string::npos);  // refused before the run
}

TEST(CommandLine, WithoutADisplayTheProgramSaysSoAndFails) {
    auto r = runProgram({"--windowed", "--frames", "5", "--root", pebbletest::packageDir().string()},
                        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("pebblestorm: no display could be opened"), std::string::npos) << r.err;
}

// Local storage lives under an absolute data folder only: a relative
// XDG_DATA_HOME would scatter the best count over whatever folder the program
// was started from, so the program keeps to ~/.local/share instead.
TEST(CommandLine, ARelativeDataFolderIsIgnoredAndLocalStorageGoesUnderHome) {
    namespace fs = pebbletest::fs;
    Scratch run("relative-data");
    const char* src = std::getenv("PEBBLE_SOURCE_DIR");
    std::string supp = (fs::path(src ? src : ".") / "tests" / "lsan.supp").string();
    Env env{{"XDG_DATA_HOME", "data"},
            {"HOME", (run.path / "home").string()},
            {"XDG_STATE_HOME", (run.path / "state").string()},
            {"LSAN_OPTIONS", "suppressions=" + supp}};
    auto r = runProgram({"--headless", "--frames", "60", "--root", pebbletest::packageDir().string()}, env,
                        run.path.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(run.path / "data"));
    fs::path saved = run.path / "home" / ".local" / "share" / "pebblestorm";
    size_t files = 0;
    if (fs::is_directory(saved))
        for (const auto& entry : fs::directory_iterator(saved)) files += entry.path().extension() == ".json";
    EXPECT_GE(files, 1u) << saved;
}

// A headless run says little on the terminal; its log file in the state
// folder has the whole log.
TEST(CommandLine, AHeadlessRunKeepsTheTerminalQuietAndTheLogInItsFile) {
    Scratch state("quiet");
    const char* src = std::getenv("PEBBLE_SOURCE_DIR");
    std::string supp = (pebbletest::fs::path(src ? src : ".") / "tests" / "lsan.supp").string();
    Env env{{"XDG_STATE_HOME", state.path.string()}, {"LSAN_OPTIONS", "suppressions=" + supp}};
    auto quiet = runProgram({"--headless", "--frames", "600", "--root", pebbletest::packageDir().string()}, env);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    auto lines = std::count(quiet.err.begin(), quiet.err.end(), '\n');
    EXPECT_LE(lines, 10) << quiet.err;
    EXPECT_EQ(quiet.err.rfind("core/", 0), std::string::npos);
    EXPECT_NE(quiet.err.find("==== Pebblestorm 1.1.0"), std::string::npos) << quiet.err;
    std::string log = logOf(state.path);
    for (const char* text : {"==== Pebblestorm 1.1.0", "Vantrel app startup", "** Game Loaded **", "=== PLAY MODE ==="})
        EXPECT_NE(log.find(text), std::string::npos) << text;
    // Waiting for a multiplayer session that never comes is noted once, not every frame.
    size_t waits = 0;
    for (size_t at = log.find("initialize playercount node"); at != std::string::npos;
         at = log.find("initialize playercount node", at + 1))
        ++waits;
    EXPECT_EQ(waits, 1u);

    pebbletest::fs::remove_all(state.path / "pebblestorm");
    auto verbose =
        runProgram({"--headless", "--frames", "60", "--verbose", "--root", pebbletest::packageDir().string()}, env);
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.err.find("Vantrel app startup"), std::string::npos);
    EXPECT_NE(logOf(state.path).find("Vantrel app startup"), std::string::npos);
}

// A paced run stopped by SIGTERM ends, reports 128 + 15 and writes local
// storage on the way out. (That it ends at the next frame is counted in frames
// by Platform.AStopSignalEndsTheLoopAtTheNextFrame.)
TEST_F(Program, ASignalEndsThePacedRunAndLocalStorageIsWritten) {
    auto data = pebbletest::fs::temp_directory_path() / ("pebble-signal-" + std::to_string(getpid()));
    pebbletest::fs::remove_all(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    display::SharedObject::resetForTests();
    platform::Application::stopOnSignals();
    display::SharedObject::getLocal("signal-test")->data["kept"] = 7;

    std::map<std::string, std::string> config{{"rootPath", pebbletest::packageDir().string() + "/"}};
    ApplicationMain::Options options;
    options.headless = true;  // no --frames: paced, until stopped
    std::chrono::steady_clock::time_point sent;
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sent = std::chrono::steady_clock::now();
        kill(getpid(), SIGTERM);
    });
    int code = ApplicationMain::create(&config, {}, options);
    auto stopped = std::chrono::steady_clock::now();
    signaller.join();
    EXPECT_EQ(code, 128 + SIGTERM);
    // A paced run without a frame count never ends by itself: a bound of
    // seconds tells a stop from a run that went on, on a loaded machine too.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(stopped - sent).count(), 10);

    std::ifstream file(data / "pebblestorm" / "signal-test.json");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("\"kept\""), std::string::npos) << text;
    display::SharedObject::resetForTests();
    unsetenv("XDG_DATA_HOME");
    pebbletest::fs::remove_all(data);
}

}  // namespace
