/*
 * Checks the release notes window against canned records from a loopback server. Creating the
 * window puts it on the stage and starts fetching the record of this build, so replies are
 * scripted first and the labels are read only once fetching is false. The static flags open and
 * shown outlive a single window: creation sets both, while closing clears only open. Paging reuses
 * the same window and allows one request at a time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrontFixture.h"
#include "TextFit.h"
#include "appstate/BuilderState.h"
#include "display/PlatformServices.h"
#include "model/User.h"
#include "server/RESTClientEvent.h"
#include "ui/CustomButton.h"
#include "ui/front/ReleaseNotes.h"
#include "util/Log.h"
#include "widgets/Label.h"
#include "widgets/Text.h"

using ui::ReleaseNotes;

namespace {

// The window asks for this record by itself when created, since 3144 is the number of this build.
const char* const NOTES_PATH = "/api/release_notes/3144.json";

class ReleaseNotesTest : public fronttest::FrontTest {
protected:
    std::shared_ptr<ReleaseNotes> notes;
    void TearDown() override {
        notes.reset();
        FrontTest::TearDown();
    }
    // The window adds itself to the stage, so nothing is added here, and a test that opens several
    // must close each one first.
    std::shared_ptr<ReleaseNotes> open() {
        notes = ReleaseNotes::create();
        return notes;
    }
    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        // The comparison adds 1 for each request whose path matches exactly.
        for (const auto& r : backend.http.requests()) n += r.path == path;
        return n;
    }
};

TEST_F(ReleaseNotesTest, TheRecordFillsTheLabelsButtonsAndBody) {
    backend.http.reply(NOTES_PATH, 200,
                       R"({"version":3144,"date":"2026-12-01","prev":3100,"updates":["a"],"bugfixes":[]})",
                       "application/json");
    open();
    EXPECT_TRUE(ReleaseNotes::open);
    EXPECT_TRUE(ReleaseNotes::shown);
    EXPECT_TRUE(notes->fetching);
    ASSERT_TRUE(settle([&] { return !notes->fetching; }));
    EXPECT_EQ(notes->versionLabel->get_text(), "version 0.1.3144");
    EXPECT_TRUE(notes->prevBtn->get_enabled());
    // The record has no "next" and no "link", so these buttons stay off, and the missing version
    // reads as 0.
    EXPECT_FALSE(notes->nextBtn->get_enabled());
    EXPECT_FALSE(notes->linkBtn->get_enabled());
    EXPECT_EQ(notes->prevVersion, 3100);
    EXPECT_EQ(notes->nextVersion, 0);
    EXPECT_EQ(notes->textArea->get_text(), "====== UPDATES ======\n\n* a\n\n\n====== BUG FIXES ======\n\n");
    frame();
    savePNG("release_notes.png");
    EXPECT_EQ(notes->date->get_text(), "2026-12-01");
    // Each text that spills out of its box is reported as a failure of its own.
    for (const auto& fault : widgettest::textOutsideItsBox(*notes)) ADD_FAILURE() << fault;
}

TEST_F(ReleaseNotesTest, BodyTextTable) {
    // Missing and empty notes give the same text: an intro with its blank line appears only when
    // there is something to say. Both banners are always written, each item is followed by a blank
    // line, and one more newline comes before the second banner.
    struct Case {
        std::string record, body;
    } cases[] = {
        {R"({})", "====== UPDATES ======\n\n\n====== BUG FIXES ======\n\n"},
        {R"({"notes":""})", "====== UPDATES ======\n\n\n====== BUG FIXES ======\n\n"},
        {R"({"notes":"Hi","updates":["u1","u2"],"bugfixes":["b"]})",
         "Hi\n\n====== UPDATES ======\n\n* u1\n\n* u2\n\n\n====== BUG FIXES ======\n\n* b\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReleaseNotes::bodyText(nlohmann::ordered_json::parse(c.record)), c.body) << c.record;
}

TEST_F(ReleaseNotesTest, PagingSendsOneRequestAtATime) {
    backend.http.reply(NOTES_PATH, 200, R"({"version":3144,"next":3150,"prev":0})", "application/json");
    backend.http.reply("/api/release_notes/3150.json", 200, R"({"version":3150})", "application/json");
    open();
    ASSERT_TRUE(settle([&] { return !notes->fetching; }));
    EXPECT_TRUE(notes->nextBtn->get_enabled());
    EXPECT_TRUE(notes->prevBtn->get_enabled());  // "prev": 0 is present
    util::log::Capture cap;
    notes->onNext();
    // The first call has started a fetch, so this one is refused with a log line and is not
    // queued.
    notes->onNext();
    EXPECT_TRUE(cap.contains("Already fetching release notes, please wait.."));
    // The fetch is still running here, so this message shows that the missing version is noticed
    // before the busy state.
    notes->onPrev();  // prev 0: nothing to fetch
    EXPECT_TRUE(cap.contains("No prev version"));
    backend.settle();
    EXPECT_EQ(requestsTo("/api/release_notes/3150.json"), 1u);
    // The first record and the one page forward, nothing more.
    EXPECT_EQ(backend.http.requestCount(), 2u);
}

TEST_F(ReleaseNotesTest, FailuresAndAnEmptyRecordShowInTheBody) {
    struct Case {
        int status;
        std::string body, shown;
    } cases[] = {
        {500, "", "Error fetching release notes, sorry :("},
        {200, "[1]", "Error fetching release notes!"},
        // An empty record is still a record: both banners, nothing under them;
        // an empty reply reaches the window as an empty record.
        {200, "{}", "====== UPDATES ======\n\n\n====== BUG FIXES ======\n\n"},
        {200, "", "====== UPDATES ======\n\n\n====== BUG FIXES ======\n\n"},
    };
    for (const auto& c : cases) {
        backend.http.reply(NOTES_PATH, c.status, c.body, "application/json");
        open();
        ASSERT_TRUE(settle([&] { return !notes->fetching; })) << c.body;
        EXPECT_EQ(notes->textArea->get_text(), c.shown);
        // Closing takes the window off the stage before the next case creates another.
        notes->close();
    }
}

TEST_F(ReleaseNotesTest, OkAcknowledgesTheBuildAndCloses) {
    backend.http.reply(NOTES_PATH, 200, R"({"version":3144})", "application/json");
    // The number in this path is the build being acknowledged, the same 3144 as in the record.
    backend.http.reply("/api/users/3144/update_latest_version", 200, "{}", "application/json");
    open();
    ASSERT_TRUE(settle([&] { return !notes->fetching; }));
    ASSERT_TRUE(notes->get_parent());
    clickOn(*notes->okBtn);
    EXPECT_FALSE(notes->get_parent());
    EXPECT_FALSE(ReleaseNotes::open);
    EXPECT_TRUE(ReleaseNotes::shown);
    // The local version is already raised before the test waits for the request to arrive, so it
    // does not depend on the server's reply.
    EXPECT_EQ(model::User::last_client_version, 3144);
    ASSERT_TRUE(settle([&] { return requestsTo("/api/users/3144/update_latest_version") == 1; }));
}

TEST_F(ReleaseNotesTest, MoreInformationOpensWebAddressesOnly) {
    struct Case {
        std::string link;
        bool opened;
    } cases[] = {
        {"https://pebblestorm.invalid/notes/3144", true},
        {"http://pebblestorm.invalid/n", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://x.invalid/\nrm", false},
    };
    for (const auto& c : cases) {
        // Dumping the record escapes the line break of the last case, so the JSON stays valid and
        // the window receives the character itself.
        nlohmann::ordered_json record{{"version", 3144}, {"link", c.link}};
        backend.http.reply(NOTES_PATH, 200, record.dump(), "application/json");
        // Clears the list of opened addresses, so that it holds only what this case opened.
        display::PlatformServices::reset();
        open();
        ASSERT_TRUE(settle([&] { return !notes->fetching; }));
        // The button is on for refused addresses too; the address is judged only when the button
        // is used.
        EXPECT_TRUE(notes->linkBtn->get_enabled());
        notes->onInfoButton();
        auto& opened = display::PlatformServices::current().openedURLs;
        EXPECT_EQ(!opened.empty(), c.opened) << c.link;
        if (c.opened) EXPECT_EQ(opened.front(), c.link);
        notes->close();
    }
}

class ReleaseNotesDenseTest : public ReleaseNotesTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the larger size is in place by the
    // time the stage is made.
    ReleaseNotesDenseTest() {
        stageWidth = 1920;
        stageHeight = 1280;
    }
};

TEST_F(ReleaseNotesDenseTest, TheWindowIsCentredInLogicalPixels) {
    // The density must be set before the window is created, because its position is worked out
    // then.
    BuilderState::screenDensity = 2;
    util::log::Capture cap;
    open();
    // 1920 pixels at density 2 are 960 logical ones, and (960 - 500) / 2 = 230. The height is
    // halved to 640 in the same way.
    EXPECT_EQ(notes->get_x(), 230);
    EXPECT_EQ(notes->get_y(), 22);
    EXPECT_TRUE(cap.contains("release notes - x:230 sw:1920 density:2 w:500"));
}

}  // namespace
