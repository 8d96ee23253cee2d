// The desktop's file chooser for real, on an X display (a private Xvfb when
// there is none): it opens while the frames go on, Escape closes it unanswered,
// and a path typed into it is the answer. xdotool plays the user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopFileChooser.h"
#include "support/HeadlessStage.h"
#include "support/VirtualDisplay.h"
#include "util/Log.h"

// GLib leaves its first quark table behind when GTK's quarks outgrow it, on
// purpose; full stacks let the suppression for library start-up see where it
// came from (GLib itself has no frame pointers to follow).
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using platform::DesktopFileChooser;
using platform::FileChooser;

class DesktopChooserTest : public ::testing::Test {
protected:
    const std::string dialog = "timeout 20 xdotool search --onlyvisible --name '^Choose a sound$'";
    testsupport::HeadlessStage hs;
    DesktopFileChooser chooser;
    std::vector<std::optional<std::string>> answers;

    void SetUp() override {
        std::string error;
        ASSERT_FALSE(testsupport::virtualDisplay(error).empty()) << error;
        // No accessibility bus or settings service to reach in a test.
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    void open() {
        chooser.choose({"Choose a sound", "Sound files", {"ogg", "mp3"}},
                       [this](std::optional<std::string> path) { answers.push_back(std::move(path)); });
    }
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
    // Frames until the dialog is on the screen (or a generous number of frames).
    bool framesUntilShown() {
        for (int i = 0; i < 2000; ++i) {
            hs.step();
            if (run(dialog)) return true;
        }
        return false;
    }
    // Frames with a little real time between them, for GTK's work on other threads.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            hs.step();
            usleep(2000);
        }
    }
    void framesUntilAnswered() {
        for (int i = 0; i < 500 && answers.empty(); ++i) {
            hs.step();
            usleep(10000);
        }
    }
};

TEST_F(DesktopChooserTest, EscapeClosesItUnanswered) {
    util::log::Capture log;
    open();
    EXPECT_TRUE(chooser.isOpen());
    ASSERT_TRUE(framesUntilShown()) << "the dialog never appeared";
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(run(dialog + " windowfocus --sync key Escape"));
    framesUntilAnswered();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_FALSE(chooser.isOpen());
    EXPECT_FALSE(run(dialog));  // it left the screen
    EXPECT_TRUE(log.contains("no file chosen"));
}

TEST_F(DesktopChooserTest, ATypedPathIsTheAnswer) {
    auto dir = std::filesystem::temp_directory_path() / ("pebble-chooser-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "boing.ogg";
    std::ofstream(file) << "OggS";
    open();
    ASSERT_TRUE(framesUntilShown()) << "the dialog never appeared";
    // A typed "/" opens the location field (once GTK has seen it); the rest of
    // the path and Enter choose the file.
    ASSERT_TRUE(run(dialog + " windowfocus --sync type /"));
    frames(50);
    ASSERT_TRUE(run("timeout 20 xdotool type --delay 10 '" + file.string().substr(1) + "'"));
    frames(50);
    ASSERT_TRUE(run("timeout 20 xdotool key Return"));
    framesUntilAnswered();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<std::string>(file.string()));
    EXPECT_FALSE(chooser.isOpen());
    std::filesystem::remove_all(dir);
}

// A second request while one is open answers "nothing" on the next frame and leaves the first open.
TEST_F(DesktopChooserTest, OneAtATime) {
    open();
    open();
    EXPECT_TRUE(answers.empty());
    hs.step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_TRUE(chooser.isOpen());
    chooser.cancel();
    EXPECT_FALSE(chooser.isOpen());
    hs.step();
    EXPECT_EQ(answers.size(), 2u);
}

TEST(DesktopChooserPatterns, ExtensionsMatchInAnyCase) {
    EXPECT_EQ(DesktopFileChooser::pattern("ogg"), "*.[oO][gG][gG]");
    EXPECT_EQ(DesktopFileChooser::pattern("mp3"), "*.[mM][pP]3");
}

}  // namespace
