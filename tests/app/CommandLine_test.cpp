// The program's command line: options, help, version and refusals, read by the
// parser and by the real program; and how a run ends on a signal.

#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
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

// Runs the program with the arguments; its standard output and error are kept.
Run runProgram(const std::vector<std::string>& args) {
    auto dir = pebbletest::fs::temp_directory_path() / ("pebble-cli-" + std::to_string(getpid()));
    pebbletest::fs::create_directories(dir);
    std::string program = (pebbletest::packageDir().parent_path() / "src/app/pebblestorm").string();
    pid_t pid = fork();
    if (pid == 0) {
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

// A paced run stopped by SIGTERM ends at the next frame, reports 128 + 15 and
// writes local storage on the way out.
TEST_F(Program, ASignalEndsThePacedRunWithinAFrameAndLocalStorageIsWritten) {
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
    // A frame is 1/60 s; the world may be busy with a processed frame too.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(stopped - sent).count(), 250);

    std::ifstream file(data / "pebblestorm" / "signal-test.json");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("\"kept\""), std::string::npos) << text;
    display::SharedObject::resetForTests();
    unsetenv("XDG_DATA_HOME");
    pebbletest::fs::remove_all(data);
}

}  // namespace
