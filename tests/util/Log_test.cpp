/*
 * Checks the log at each place a line can arrive: the file, standard error, the observer and a
 * Capture that collects lines in memory. The LogFile tests write real files in a temporary folder,
 * and the others look at levels, source names, redaction, escaping and the limits per source.
 * Observer, muting and held counts belong to the whole process, so a test that changes them puts
 * them back or flushes them first.
 */
#include "util/Log.h"
#include "util/Ring.h"
#include "util/LogText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/LogControl.h"
#include "util/LogLimit.h"
#include "util/Redact.h"

namespace {

namespace fs = std::filesystem;

// A log file in a folder of its own, removed afterwards; standard error is
// captured while it is open.
class LogFile : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the name, so whatever is there is removed first.
    void SetUp() override {
        folder = fs::temp_directory_path() / ("pebble-log-" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override {
        // Closed before the folder goes, so the log does not keep a file open that has been
        // deleted.
        util::log::closeFile();
        fs::remove_all(folder);
    }
    // Opens the log in a subfolder that the fixture does not create, so openFile has to make it. A
    // failed ASSERT here returns from this helper only; the calling test carries on.
    void open(bool verbose = false, size_t maxBytes = size_t(1) << 20) {
        util::log::FileOptions options;
        options.folder = (folder / "state").string();
        options.verbose = verbose;
        options.maxBytes = maxBytes;
        options.keptFiles = 2;
        std::string error;
        ASSERT_TRUE(util::log::openFile(options, error)) << error;
    }
    std::vector<std::string> fileLines(const std::string& name = "pebblestorm.log") {
        // Lines still in a buffer would be missing from the file when it is read. If the file
        // cannot be opened, the result is simply empty.
        util::log::flush();
        std::ifstream in(folder / "state" / name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Counts lines that hold the text, not occurrences: a line with it twice adds one.
    static size_t countIn(const std::vector<std::string>& lines, const std::string& text) {
        size_t n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    // Takes only lines ended by a newline, so "a\nb" gives just "a" and an unfinished last line is
    // not counted.
    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
        return lines;
    }
    fs::path folder;
};

TEST_F(LogFile, TheFileGetsEveryLineTheTerminalOnlyWarningsErrorsAndTheBanner) {
    ::testing::internal::CaptureStderr();
    open();
    LOG_BANNER("==== Pebblestorm 9 ====");
    LOG("initialize something");
    LOG("WARNING - low on pebbles");
    LOG("Warning: two of them");
    LOG("ERROR - cannot open the door");
    LOG("Error: no key");
    LOG("HOST ERROR! peer gone");
    LOG("no worries here");
    // Closed before the captured text is fetched, so what the log writes on closing is included.
    util::log::closeFile();
    auto terminal = split(::testing::internal::GetCapturedStderr());
    // Six of the eight: the banner, two warnings and three errors. The two plain messages go to
    // the file alone.
    ASSERT_EQ(terminal.size(), 6u) << ::testing::PrintToString(terminal);
    EXPECT_NE(terminal[0].find("==== Pebblestorm 9 ===="), std::string::npos);
    EXPECT_NE(terminal[1].find(": WARNING - low on pebbles"), std::string::npos);
    EXPECT_NE(terminal[5].find("HOST ERROR! peer gone"), std::string::npos);
    auto file = fileLines();
    ASSERT_EQ(file.size(), 8u);
    for (const char* text : {"Pebblestorm 9", "initialize something", "cannot open the door", "no worries here"})
        EXPECT_EQ(countIn(file, text), 1u) << text;
    // Each line keeps its source and line after the time it was written.
    EXPECT_NE(file[1].find("Log_test.cpp:"), std::string::npos) << file[1];
}

TEST_F(LogFile, VerbosePutsTheWholeLogOnTheTerminalToo) {
    ::testing::internal::CaptureStderr();
    // With verbose set, the plain message is no longer kept from the terminal, so both places get
    // two lines.
    open(true);
    LOG("initialize something");
    LOG("ERROR - and a failure");
    util::log::closeFile();
    auto terminal = split(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(terminal.size(), 2u);
    EXPECT_NE(terminal[0].find(": initialize something"), std::string::npos);
    EXPECT_EQ(fileLines().size(), 2u);
}

TEST_F(LogFile, ALineRepeatedWithinASecondIsFoldedButTheObserverSeesEveryOne) {
    size_t observed = 0;
    // Counts only the repeated message, so "something else" adds nothing and 50 + 3 calls must
    // give 53.
    util::log::setObserver([&](const std::string& line) { observed += line.find("same again") != std::string::npos; });
    ::testing::internal::CaptureStderr();
    open();
    // The first is written and the other 49 become a count. This relies on the loop finishing
    // within the one-second span for folding.
    for (int i = 0; i < 50; ++i) LOG("ERROR - same again");
    LOG("something else");
    for (int i = 0; i < 3; ++i) LOG("ERROR - same again");
    util::log::closeFile();
    // The observer holds a reference to a local of this test, so it must be taken off before the
    // test returns.
    util::log::setObserver(nullptr);
    EXPECT_EQ(observed, 53u);
    auto terminal = split(::testing::internal::GetCapturedStderr());
    // Two runs, each with its first line and its count. The plain line between them is the fifth
    // in the file.
    EXPECT_EQ(terminal.size(), 4u) << ::testing::PrintToString(terminal);
    auto file = fileLines();
    ASSERT_EQ(file.size(), 5u) << ::testing::PrintToString(file);
    EXPECT_NE(file[1].find(": ERROR - same again (repeated 49 times)"), std::string::npos) << file[1];
    EXPECT_NE(file[2].find("something else"), std::string::npos);
    // The repeats after another line are a run of their own, written when the file closes.
    EXPECT_NE(file[4].find("same again (repeated 2 times)"), std::string::npos) << file[4];
}

TEST_F(LogFile, TheFileRotatesWithinItsBound) {
    open(false, 4096);
    // The number makes each line different, so none is folded. At 51 characters or more apiece
    // they pass 100,000 bytes, far above the 12,288 that three files of 4096 may hold, so old
    // files have to be dropped.
    for (int i = 0; i < 2000; ++i) LOG("line ", i, " of a long run, with some words to fill it up");
    util::log::closeFile();
    uintmax_t total = 0;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "state")) {
        total += entry.file_size();
        ++files;
    }
    EXPECT_EQ(files, 3u);  // the current file and the two kept
    EXPECT_LE(total, 3u * 4096u);
    auto last = fileLines();
    ASSERT_FALSE(last.empty());
    // The newest line must be in the current file, not in one of the kept ones.
    EXPECT_NE(last.back().find("line 1999 of"), std::string::npos);
}

TEST_F(LogFile, ACaptureStillSeesEveryLineUnfolded) {
    open();
    // The same repeats would be folded in the file; the capture gets them before that happens.
    util::log::Capture cap;
    for (int i = 0; i < 5; ++i) LOG("initialize playercount node");
    EXPECT_EQ(cap.count("initialize playercount node"), 5u);
}

TEST(Log, StateFolderFollowsXdgStateHomeOrHome) {
    // Copied into strings at once, because the setenv calls below may change the storage getenv
    // points to.
    std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_STATE_HOME", "/var/tmp/st", 1);
    EXPECT_EQ(util::log::stateFolder(), "/var/tmp/st/pebblestorm");
    ::setenv("XDG_STATE_HOME", "relative/not/used", 1);
    ::setenv("HOME", "/home/pat", 1);
    // A relative XDG_STATE_HOME is ignored, and the folder under HOME is used as if the variable
    // were not set.
    EXPECT_EQ(util::log::stateFolder(), "/home/pat/.local/state/pebblestorm");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(util::log::stateFolder(), "/home/pat/.local/state/pebblestorm");
    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedState.empty())
        ::unsetenv("XDG_STATE_HOME");
    else
        ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
}

TEST(Log, LevelIsReadFromHowTheMessageBegins) {
    using util::log::Level;
    // "no errors here" contains the word but does not begin with it, so it stays Info. "HOST
    // ERROR!" is a beginning of its own that counts as an error.
    struct Case {
        const char* message;
        Level level;
    } cases[] = {{"ERROR - x", Level::Error},       {"Error: x", Level::Error},     {"error x", Level::Error},
                 {"HOST ERROR! y", Level::Error},   {"WARNING - x", Level::Warning}, {"Warning: x", Level::Warning},
                 {"WARN x", Level::Warning},        {"MISSING CLASS!", Level::Info}, {"no errors here", Level::Info}};
    for (const auto& c : cases) EXPECT_EQ(util::log::levelOf(c.message), c.level) << c.message;
}

// A source is named by its path in the tree (the program's without "src/"),
// the same in any build folder, inside the tree or outside it.
TEST(Log, LineCarriesSourceFileAndLine) {
    util::log::Capture cap;
    LOG("ERROR - value ", 3.5);
    // A ring without room logs a line from its header, which gives the capture a source other than
    // this test file.
    util::Ring<int>(0).push(1);
    ASSERT_EQ(cap.lines().size(), 2u);
    // The 3 is the distance from this line up to the LOG call, so the two must move together.
    // Calling rfind with position 0 and expecting 0 tests that the line starts with the text.
    EXPECT_EQ(cap.lines()[0].rfind("tests/util/Log_test.cpp:" + std::to_string(__LINE__ - 3) + ": ", 0), 0u)
        << cap.lines()[0];
    EXPECT_NE(cap.lines()[0].find(": ERROR - value 3.5"), std::string::npos);
    EXPECT_EQ(cap.lines()[1].rfind("util/Ring.h:", 0), 0u) << cap.lines()[1];
}

TEST(Log, TokenNeverReachesTheSink) {
    util::log::Capture cap;
    LOG("REST CACHE MISS: http://h/game/1/fetch?auth_token=SECRET123&x=1");
    LOG("tail auth_token=SECRET456");
    for (const auto& l : cap.lines()) EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
    // Only the value is removed, up to the next &; the key and the rest of the query stay
    // readable.
    EXPECT_TRUE(cap.contains("auth_token=&x=1"));
}

TEST(Redact, FormAndJson) {
    // In a form the key stays and its value is emptied. new_Password shows that neither the case
    // nor a prefix hides a key.
    EXPECT_EQ(util::redactForm("user=a&password=hunter2&new_Password=x&n=1"), "user=a&password=&new_Password=&n=1");
    // In JSON the whole member goes, at any of the depths tried here, so an object that held only
    // a password becomes {}.
    EXPECT_EQ(util::redactJson(R"({"id":1,"user":{"authentication_token":"t","name":"n"},"list":[{"password":"p"}]})"),
              R"({"id":1,"user":{"name":"n"},"list":[{}]})");
    // This text ends early and is not valid JSON, yet the token must still be missing from the
    // result.
    std::string broken = util::redactJson(R"({"authentication_token": "tok", "a": )");
    EXPECT_EQ(broken.find("\"tok\""), std::string::npos) << broken;
}

}  // namespace

// Line breaks and other control bytes become visible escapes, so outside text cannot start a new
// log line. The limit counts bytes of the input: 50 with a limit of 10 shows ten and reports the
// other 40.
TEST(Log, OutsideTextIsShownEscapedAndCut) {
    struct Case {
        std::string text;
        size_t max;
        std::string shown;
    } cases[] = {
        {"u12_ab", 160, "u12_ab"},
        {"a\nb\rc\td", 160, "a\\nb\\rc\\td"},
        {std::string("x\0y\x1b\x7f", 5), 160, "x\\x00y\\x1b\\x7f"},
        {"caf\xc3\xa9", 160, "caf\xc3\xa9"},  // other bytes pass as they are
        {std::string(50, 'u'), 10, "uuuuuuuuuu... (40 more bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(util::log::shown(c.text, c.max), c.shown);
}

namespace {

// Lines written while outside input from one source is handled are limited
// per source and place; past MAX_SOURCES sources in one second, the rest
// share one allowance, and lines outside any scope are not limited at all.
TEST(LogLimit, SourcesBeyondTheTrackedOnesShareOneAllowance) {
    using util::log::LINES_PER_SECOND;
    using util::log::MAX_SOURCES;
    // Counts held back by earlier tests are written out before the capture exists, so they cannot
    // be mistaken for lines of this one.
    util::log::flushAllHeld();
    util::log::Capture cap;
    for (size_t s = 0; s < MAX_SOURCES + 100; ++s) {
        // The scope makes the lines of this pass belong to the named source. Its time is passed
        // in, in milliseconds, so the test can move past the second without waiting.
        util::log::SourceScope scope("peer" + std::to_string(s), 5000);
        for (int i = 0; i < 10; ++i) LOG("ERROR - line ", i);
    }
    for (int i = 0; i < 10; ++i) LOG("ERROR - unscoped ", i);
    // Each tracked source gets its own allowance, and the 100 beyond them get one together, hence
    // the + 1.
    EXPECT_EQ(cap.count("ERROR - line"), (MAX_SOURCES + 1) * LINES_PER_SECOND);
    EXPECT_EQ(cap.count("unscoped"), 10u);
    cap.clear();
    util::log::flushHeld(5999);  // the same second: nothing yet
    EXPECT_TRUE(cap.lines().empty());
    util::log::flushHeld(6000);
    // Each source wrote 10 lines, of which 5 passed. The 100 untracked ones wrote 1000 between
    // them and also had 5 passed, which leaves 995.
    EXPECT_EQ(cap.count("ERROR - 5 more lines from 'peer0' at this place within one second, not written"), 1u);
    EXPECT_EQ(cap.count("ERROR - 995 more lines from '(other sources)' at this place"), 1u);
    EXPECT_EQ(cap.lines().size(), MAX_SOURCES + 1);
}

}  // namespace

namespace {

// Muted, a line is neither written, watched nor counted against its source's
// allowance, inside a source's scope or outside any; unmuted, lines are
// written again with the whole allowance.
TEST(LogLimit, MutedLinesAreNeitherWrittenNorCounted) {
    using util::log::LINES_PER_SECOND;
    util::log::flushAllHeld();
    util::log::Capture cap;
    size_t watched = 0;
    util::log::setObserver([&](const std::string&) { ++watched; });
    util::log::setMuted(true);
    LOG("muted outside");
    util::log::setMuted(false);
    {
        util::log::SourceScope scope("peer", 7000);
        // Ten muted lines would use up the whole allowance if they counted, and none of the
        // "heard" lines would then get through.
        util::log::setMuted(true);
        for (int i = 0; i < 10; ++i) LOG("muted ", i);
        util::log::setMuted(false);
        for (int i = 0; i < 10; ++i) LOG("heard ", i);
    }
    // One second after the 7000 of the scope, so the count of the lines held back is due.
    util::log::flushHeld(8000);
    util::log::setObserver(nullptr);
    EXPECT_EQ(cap.count("muted"), 0u);
    EXPECT_EQ(cap.count("heard"), static_cast<size_t>(LINES_PER_SECOND));
    // One count line, of the lines heard: none of the muted ones was held.
    EXPECT_EQ(cap.count("more lines from 'peer'"), 1u);
    // The observer also sees the count line, which is the one added here.
    EXPECT_EQ(watched, static_cast<size_t>(LINES_PER_SECOND) + 1);
}

}  // namespace
