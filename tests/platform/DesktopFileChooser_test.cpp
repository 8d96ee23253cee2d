// The desktop's file chooser for real, on an X display (a private Xvfb when
// there is none): it opens while the frames go on, Escape closes it unanswered,
// a path typed into it is the answer, and it shows the asked-for filter first
// with every file a filter away. xdotool plays the user.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DesktopFileChooser.h"
#include "support/HeadlessStage.h"
#include "support/VirtualDisplay.h"
#include "util/Log.h"
#include "util/SharedLibrary.h"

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
    void open(bool allFiles = false) {
        chooser.choose({"Choose a sound", "Sound files", {"ogg", "mp3"}, allFiles},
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
    // Frames with real time between them, for the X server's and GTK's work
    // elsewhere: a second for 50, enough on a loaded machine too.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            hs.step();
            usleep(20000);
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
    // Ctrl+L opens the location field, the path and Enter choose the file. A
    // typed "/" would open it only once GTK has seen the dialog: typed
    // earlier, the path would start a search through the folder's tree.
    ASSERT_TRUE(run(dialog + " windowfocus --sync key ctrl+l"));
    frames(50);
    ASSERT_TRUE(run("timeout 20 xdotool type --delay 10 '" + file.string() + "'"));
    frames(50);
    ASSERT_TRUE(run("timeout 20 xdotool key Return"));
    framesUntilAnswered();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<std::string>(file.string()));
    EXPECT_FALSE(chooser.isOpen());
    std::filesystem::remove_all(dir);
}

// What GTK's own dialog on the screen offers, read from GTK in this process:
// the filters of its list, the one shown, and which names each lets through.
struct GtkLook {
    decltype(&::gtk_window_list_toplevels) toplevels = nullptr;
    decltype(&::gtk_window_get_title) title = nullptr;
    decltype(&::gtk_widget_get_visible) visible = nullptr;
    decltype(&::gtk_file_chooser_get_type) chooserType = nullptr;
    decltype(&::g_type_check_instance_is_a) isA = nullptr;
    decltype(&::gtk_file_chooser_list_filters) filters = nullptr;
    decltype(&::gtk_file_chooser_get_filter) shown = nullptr;
    decltype(&::gtk_file_filter_get_name) name = nullptr;
    decltype(&::gtk_file_filter_filter) lets = nullptr;
    decltype(&::g_list_free) freeList = nullptr;
    decltype(&::g_slist_free) freeSlist = nullptr;
};

bool bindLook(util::SharedLibrary& l, GtkLook& api, std::string& error) {
    return l.bind("gtk_window_list_toplevels", api.toplevels, error) &&
           l.bind("gtk_window_get_title", api.title, error) && l.bind("gtk_widget_get_visible", api.visible, error) &&
           l.bind("gtk_file_chooser_get_type", api.chooserType, error) &&
           l.bind("g_type_check_instance_is_a", api.isA, error) &&
           l.bind("gtk_file_chooser_list_filters", api.filters, error) &&
           l.bind("gtk_file_chooser_get_filter", api.shown, error) &&
           l.bind("gtk_file_filter_get_name", api.name, error) && l.bind("gtk_file_filter_filter", api.lets, error) &&
           l.bind("g_list_free", api.freeList, error) && l.bind("g_slist_free", api.freeSlist, error);
}

struct ShownFilter {
    std::string name;
    std::vector<std::string> lets;  // of the names tried, the ones it shows
    bool operator==(const ShownFilter&) const = default;
};

void PrintTo(const ShownFilter& f, std::ostream* os) {
    *os << '"' << f.name << "\" showing";
    for (const auto& n : f.lets) *os << ' ' << n;
}

TEST_F(DesktopChooserTest, TheAskedFilterComesFirstAndAllFilesBesideIt) {
    open(true);
    ASSERT_TRUE(framesUntilShown()) << "the dialog never appeared";
    static util::LibraryFunctions<GtkLook> gtk(DesktopFileChooser::libraryFile(), &bindLook);
    std::string error;
    const GtkLook* api = gtk.get(error);
    ASSERT_TRUE(api) << error;
    GtkFileChooser* dialog = nullptr;
    GList* windows = api->toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* window = static_cast<GtkWindow*>(w->data);
        const char* title = api->title(window);
        if (title && std::string(title) == "Choose a sound" && api->visible(reinterpret_cast<GtkWidget*>(window)) &&
            api->isA(reinterpret_cast<GTypeInstance*>(window), api->chooserType()))
            dialog = reinterpret_cast<GtkFileChooser*>(window);
    }
    api->freeList(windows);
    ASSERT_TRUE(dialog) << "no file chooser dialog among GTK's windows";

    const std::vector<std::string> names = {"boing.ogg", "ZAP.MP3", "notes.txt", "boing"};
    auto look = [&](GtkFileFilter* filter) {
        ShownFilter f{api->name(filter) ? api->name(filter) : "", {}};
        for (const auto& n : names) {
            GtkFileFilterInfo info{};
            info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
            info.display_name = n.c_str();
            if (api->lets(filter, &info)) f.lets.push_back(n);
        }
        return f;
    };
    std::vector<ShownFilter> offered;
    GSList* list = api->filters(dialog);
    for (GSList* f = list; f; f = f->next) offered.push_back(look(static_cast<GtkFileFilter*>(f->data)));
    api->freeSlist(list);
    const std::vector<ShownFilter> expected = {
        {"Sound files", {"boing.ogg", "ZAP.MP3"}},
        {"All files", {"boing.ogg", "ZAP.MP3", "notes.txt", "boing"}},
    };
    EXPECT_EQ(offered, expected);
    ASSERT_TRUE(api->shown(dialog));
    EXPECT_EQ(look(api->shown(dialog)), expected[0]);
    chooser.cancel();
    framesUntilAnswered();
    EXPECT_EQ(answers, std::vector<std::optional<std::string>>{std::nullopt});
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
