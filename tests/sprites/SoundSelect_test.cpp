/*
 * Exercises the sound picker: its folder levels and grid, previews, the list of uploaded sounds,
 * and uploading and deleting. The fixture packages a small sound tree, points the service
 * addresses at a local HTTP back end and collects what the picker reports. A picker stays hidden
 * until the upload list has answered, so tests pump until it is visible before they touch its
 * buttons. The upload tests swap the desktop's file chooser for a scripted one, whose answer
 * reaches the picker on the next frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SpriteFixture.h"
#include "appstate/Config.h"
#include "appstate/MainState.h"
#include "assets/SoundLibrary.h"
#include "assets/SoundList.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "events/SoundSelectEvent.h"
#include "game/World.h"
#include "math/Vector2D.h"
#include "platform/DesktopFileChooser.h"
#include "platform/FileChooser.h"
#include "ui/ConfirmWindow.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/sprites/SoundSelect.h"
#include "util/Codec.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScrollPane.h"

using ui::SoundSelect;

namespace {

// In this list a string is a sound file and an object is a folder with a list of its own, nested
// to any depth. It holds a two-step folder, a "legacy" entry that must not show, and a capitalised
// name to test the sorting.
const char* const TREE = R"([
  {"explosions": ["boom1.ogg", "boom2.ogg", "boom3.ogg"]},
  {"music": [{"calm": ["music/calm/sea.wave.ogg", "music/calm/wind.ogg"]}]},
  {"legacy": ["old.ogg"]},
  {"Zoo": ["zoo/lion.ogg"]}
])";

// Runs the picker on the small tree above. Pickers opened through open() report each selection
// into picked.
class SoundSelectTest : public spritetest::SpriteTest {
protected:
    // The reported name first, then the reported URL, in the order of selection.
    std::vector<std::pair<std::string, std::string>> picked;
    void SetUp() override {
        SpriteTest::SetUp();
        // The list is placed in the package before the library is built, and the addresses are set
        // before any picker asks for uploads.
        backend.packageText("assets/sounds.json", TREE);
        game::World::get_instance()->soundLib = std::make_shared<assets::SoundLibrary>();
        util::Config::loadText("<config><servicesURL>" + backend.services() + "</servicesURL><audioUploadURL>" +
                               backend.http.url("/up") + "</audioUploadURL><audioAssetURL>" +
                               backend.http.url("/s3/") + "</audioAssetURL></config>");
    }
    std::shared_ptr<SoundSelect> open() {
        auto picker = SoundSelect::open();
        // Hides the inherited open(). The listener copies both strings out of the event, so they
        // stay valid after the dispatch ends.
        picker->addEventListener(events::SoundSelectEvent::SOUND_SELECTED, display::Listener([this](display::Event& e) {
            auto& s = static_cast<events::SoundSelectEvent&>(e);
            picked.push_back({s.soundName, s.soundURL});
        }));
        return picker;
    }
    // The named button among the shown level's buttons.
    static std::shared_ptr<ui::IconButton> find(const std::shared_ptr<display::DisplayObject>& root,
                                                const std::string& name) {
        // Searches depth first and returns the first exact match, or null if root is no container
        // or nothing matches. Folders and sounds are named by their key, not by the label they
        // show.
        auto container = std::dynamic_pointer_cast<display::DisplayObjectContainer>(root);
        if (!container) return nullptr;
        for (int i = 0; i < container->get_numChildren(); ++i) {
            auto child = container->getChildAt(i);
            if (auto b = std::dynamic_pointer_cast<ui::IconButton>(child); b && b->get_name() == name) return b;
            if (auto found = find(child, name)) return found;
        }
        return nullptr;
    }
    // Sends the event straight to the button, so position, layout and covering windows play no
    // part. clickOnStage() is the variant that goes through them.
    void click(const std::shared_ptr<display::DisplayObject>& button) {
        display::MouseEvent e(display::MouseEvent::CLICK);
        button->dispatchEvent(e);
    }
    // A click on the stage in the middle of the object.
    void clickOnStage(const std::shared_ptr<display::DisplayObject>& target) {
        // A frame runs first so that the bounds belong to the present layout. They are taken in
        // stage coordinates, and the click lands in their middle.
        frame();
        auto b = target->getBounds(nullptr);
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        hs->moveTo(x, y);
        hs->click(x, y);
    }
    // A picker shown at the top level, with no uploaded sounds.
    std::shared_ptr<SoundSelect> openShown() {
        backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":[]})", "application/json");
        auto picker = open();
        // The picker shows itself when the upload list has arrived; its buttons are not used
        // before that.
        backend.pumpUntil([&] { return picker->get_visible(); });
        return picker;
    }
};


TEST(SoundNames, LevelsSortByteWiseAndSkipLegacy) {
    // Traces one mixed list: the string becomes a key, "legacy" is dropped, the number 3 is
    // ignored, and the second "animals" replaces the first, leaving "z". Capital Z sorts before
    // small a because bytes are compared.
    auto level = SoundSelect::nextLevel(nlohmann::ordered_json::parse(
        R"(["b.ogg", {"animals": ["x"], "legacy": ["y"]}, {"Zoo": []}, {"animals": ["z"]}, 3])"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : level) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Zoo", "animals", "b.ogg"}));
    EXPECT_EQ(level["animals"], nlohmann::ordered_json::parse(R"(["z"])"));
}

TEST(SoundNames, PrefixHelpers) {
    // The folder goes, and so does everything from the first dot on, not just the last extension:
    // door.open.mp3 becomes door.
    EXPECT_EQ(SoundSelect::filenameFromPath("sfx/door.open.mp3"), "door");
    EXPECT_EQ(SoundSelect::filenameFromPath("plain"), "plain");
    EXPECT_EQ(SoundSelect::stripUserPrefix("u/boing.mp3"), "boing.mp3");
    EXPECT_EQ(SoundSelect::stripUserPrefix("boing.mp3"), "boing.mp3");
    // The text is split at each "u/" and the second piece is kept. For u/a/u/b the pieces are an
    // empty one, a/ and b, so the result is a/.
    EXPECT_EQ(SoundSelect::stripUserPrefix("u/a/u/b"), "a/");
    EXPECT_EQ(SoundSelect::getUserPrefix("u/boing.mp3"), std::optional<std::string>("u"));
    EXPECT_EQ(SoundSelect::getUserPrefix("boing.mp3"), std::nullopt);
    // Just a leading "u/" counts as the prefix; another folder, or none, gives no value.
    EXPECT_EQ(SoundSelect::getUserPrefix("sfx/boing.mp3"), std::nullopt);
}

TEST(SoundNames, UploadedNamesMustBePlainRelativeNames) {
    // Spaces and brackets are allowed. The names below are not: empty, absolute, climbing out with
    // "..", carrying a scheme, query, fragment, percent sign or backslash, or holding a control
    // character.
    for (const char* good : {"u/boing.mp3", "u/my sound (2).ogg"}) EXPECT_TRUE(assets::SoundList::validUploadName(good));
    for (const char* bad : {"", "/etc/passwd", "u/../../x", "http://evil/x", "u/a?b", "u/a#b", "u/%2e%2e", "u/a\\b",
                            "u/\x01"})
        EXPECT_FALSE(assets::SoundList::validUploadName(bad)) << bad;
    // Length is limited too: 256 characters are already too many.
    EXPECT_FALSE(assets::SoundList::validUploadName(std::string(256, 'a')));
}

TEST_F(SoundSelectTest, FirstPickerWaitsForTheUploadListAndRefusesBadNames) {
    backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":["u/boing.mp3","../../secret","u/zap.ogg"]})",
                       "application/json");
    auto picker = open();
    // The picker waits unseen for the list, but its modal background is on the overlay from the
    // start.
    EXPECT_FALSE(picker->get_visible());
    ASSERT_TRUE(picker->modalBg);
    EXPECT_EQ(picker->modalBg->get_parent(), MainState::overlay);
    backend.pumpUntil([&] { return picker->get_visible(); });
    EXPECT_TRUE(log->contains("Uploaded sound fetch complete"));
    EXPECT_TRUE(log->contains("ERROR - refusing uploaded sound name:../../secret"));
    // Three names came in and one climbs out of the folder, so two are kept. One bad name does not
    // spoil the rest of the list.
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 2);
    // Top level: Zoo, explosions, music, uploaded, then the upload button: 3 x 2 cells.
    EXPECT_TRUE(find(picker, "uploaded")->get_enabled());
    ASSERT_TRUE(picker->uploadBtn);
    EXPECT_FALSE(find(picker, "legacy"));
    EXPECT_EQ(picker->totalPages, 1);
    // Five cells make 3 columns and 2 rows. A cell takes 104 x 64 with a margin of 4, so the grid
    // is 316 wide and 132 high.
    EXPECT_EQ(picker->subContainer->get_width(), 3 * 104 + 4);
    EXPECT_EQ(picker->subContainer->get_height(), 2 * 64 + 4);
    // At the top there is no level to go up to.
    EXPECT_FALSE(picker->up->get_enabled());
    frame();
    savePNG("sound_picker.png");
    // A second picker asks nothing.
    size_t requests = backend.http.requestCount();
    // The sound list is static and survives this picker, which is why the next one is visible at
    // once and the request count stands still.
    picker->close();
    EXPECT_FALSE(picker->modalBg);
    auto second = open();
    EXPECT_TRUE(second->get_visible());
    EXPECT_EQ(backend.http.requestCount(), requests);
}

TEST_F(SoundSelectTest, FoldersOpenAndSoundsPreviewAndReport) {
    backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":[]})", "application/json");
    auto picker = open();
    backend.pumpUntil([&] { return picker->get_visible(); });
    // With no uploads the folder is still shown, but it cannot be opened.
    EXPECT_FALSE(find(picker, "uploaded")->get_enabled());
    click(find(picker, "explosions"));
    EXPECT_TRUE(picker->up->get_enabled());
    EXPECT_EQ(picker->subContainer->get_width(), 330);
    auto third = find(picker, "boom3.ogg");
    ASSERT_TRUE(third);
    // Here the label is built from the folder's name and a number, while the button itself keeps
    // the file name as its key.
    EXPECT_EQ(third->get_label(), "explosions sound effect 3");
    click(third);
    EXPECT_TRUE(log->contains("preview:boom3.ogg"));
    // One click must play the preview once and report once; a handler attached twice would show up
    // in these counts.
    EXPECT_EQ(log->count("Preview sound: "), 1u);
    ASSERT_EQ(picked.size(), 1u);
    // Listeners get the readable label as the name and the file as the URL.
    EXPECT_EQ(picked[0], std::make_pair(std::string("explosions sound effect 3"), std::string("boom3.ogg")));
    EXPECT_EQ(picker->selectIndicator->get_text(), "explosions sound effect 3");
    picker->upLevel();
    EXPECT_FALSE(picker->up->get_enabled());
    // Below "music" sounds are named after their files.
    click(find(picker, "music"));
    // "calm" exists as a button just after "music" has been opened, so the two clicks cannot
    // change places.
    click(find(picker, "calm"));
    // The label is the file name up to its first dot, so sea.wave.ogg reads "sea".
    EXPECT_EQ(find(picker, "music/calm/sea.wave.ogg")->get_label(), "sea");
    // This level has no page 5; the picker logs that and falls back to page 0.
    picker->set_page(5);
    EXPECT_TRUE(log->contains("PAGE IS ABOVE MAX (5), set = 0"));
}

TEST_F(SoundSelectTest, GridsRoundUpToWholeRowsAndColumns) {
    backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":[]})", "application/json");
    auto picker = open();
    backend.pumpUntil([&] { return picker->get_visible(); });
    // The columns match the square root of n rounded up, with at least 2, and the rows are n
    // divided by the columns, rounded up. For n = 7 that is 3 columns and 7/3, rounded up to 3
    // rows; for n = 1 it is 2 and 1.
    const std::pair<int, std::pair<int, int>> cases[] = {{1, {2, 1}}, {2, {2, 1}}, {5, {3, 2}}, {7, {3, 3}}, {25, {5, 5}}};
    for (const auto& [n, size] : cases) {
        // A trail that is not empty places the level below the top, where the upload button does
        // not take a cell of its own.
        picker->crumbs = {"deeper"};
        SoundSelect::LevelMap level;
        // Counting from 100 keeps the keys equally long, so their byte order is also their number
        // order.
        for (int i = 0; i < n; ++i) level["f" + std::to_string(100 + i)] = nlohmann::ordered_json::array({"x"});
        auto grid = picker->populate(level, "");
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->x, size.first) << n;
        EXPECT_EQ(grid->y, size.second) << n;
    }
    EXPECT_EQ(picker->totalPages, 1);
}

TEST_F(SoundSelectTest, UploadSendsTheBytesAndAcceptsTheStoredName) {
    backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":[]})", "application/json");
    backend.http.reply("/api/asset_sound/upload", 200, R"({"url":"u/boing.mp3"})", "application/json");
    auto picker = open();
    backend.pumpUntil([&] { return picker->get_visible(); });
    picker->onBrowse();
    // The button is disabled while a file is being chosen and sent, so a second upload cannot
    // start from it.
    EXPECT_FALSE(picker->uploadBtn->get_enabled());
    // The bytes arrive as base64 text with the file's name. They are decoded before sending, so
    // the body below is the plain 8 bytes.
    picker->onSoundSelectedHtml(util::base64Encode(std::string("RIFFdata")), std::string("my boing.mp3"));
    EXPECT_TRUE(log->contains("onFileSelectedHtml:8 bytes. name:my boing.mp3"));
    backend.pumpUntil([&] { return !picked.empty(); });
    const auto requests = backend.http.requests();
    // The upload is the last request made. It is read from a local copy of the list, so the
    // reference stays valid.
    const auto& up = requests.back();
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(up.body, "RIFFdata");
    EXPECT_EQ(up.header("Content-Type"), "application/octet-stream");
    // The space in the name is sent as %20.
    EXPECT_NE(up.query.find("asset_sound[name]=my%20boing.mp3"), std::string::npos);
    // Name and URL are both the stored name from the answer, not the name of the chosen file. The
    // line shown to the user drops its "u/".
    EXPECT_EQ(picked.back(), std::make_pair(std::string("u/boing.mp3"), std::string("u/boing.mp3")));
    EXPECT_EQ(picker->selectIndicator->get_text(), "boing.mp3");
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 1);
    EXPECT_TRUE(picker->uploadBtn->get_enabled());
    EXPECT_TRUE(log->contains("/u/boing.mp3"));

    // A stored name that would leave the upload folder is refused.
    backend.http.reply("/api/asset_sound/upload", 200, R"({"url":"../../boing.mp3"})", "application/json");
    picker->onSoundSelectedHtml(util::base64Encode(std::string("x")), std::string("x.mp3"));
    // The stored name comes from the answer and goes through the same check as the list: a refused
    // one is neither reported nor counted.
    backend.pumpUntil([&] { return log->contains("refusing uploaded sound name:../../boing.mp3"); });
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 1);

    // Host entries without a file only re-enable the button.
    picker->onBrowse();
    // A name without data counts as no choice at all, so nothing is sent.
    picker->onSoundSelectedHtml(std::nullopt, std::string("x"));
    EXPECT_TRUE(log->contains("ERROR: no sound returned from select window"));
    EXPECT_TRUE(picker->uploadBtn->get_enabled());
    picker->onSoundUploadedHtml(std::nullopt);
    EXPECT_TRUE(log->contains("reenable the upload button"));
}

// A confirmed deletion shows at once, before the back end answers, and is taken back if the answer
// is a failure.
TEST_F(SoundSelectTest, DeleteAsksThenRemovesAndPutsBackOnFailure) {
    backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":["u/boing.mp3","u/zap.ogg"]})",
                       "application/json");
    backend.http.reply("/api/asset_sound/delete", 500, "no", "text/plain");
    auto picker = open();
    backend.pumpUntil([&] { return picker->get_visible(); });
    click(find(picker, "uploaded"));
    // Kept as the height with both rows, to compare with after one of them is gone.
    auto rows = picker->scrollPane->contentHeight;
    auto boing = find(picker, "u/boing.mp3");
    ASSERT_TRUE(boing);
    EXPECT_EQ(boing->get_label(), "boing.mp3");
    // The delete button of the row holding boing.
    auto line = std::dynamic_pointer_cast<display::DisplayObjectContainer>(boing->get_parent());
    // A row holds the sound's button at index 0 and its delete button at index 1.
    auto trash = std::dynamic_pointer_cast<ui::IconButton>(line->getChildAt(1));
    ASSERT_TRUE(trash);
    click(trash);
    ASSERT_TRUE(picker->confirmPop);
    // Cancelling must leave the list alone; the same button then asks again.
    picker->confirmPop->onCancel();
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 2);
    click(trash);
    picker->confirmPop->confirm();
    // Checked without pumping: the sound leaves the list and its row leaves the pane, 32 pixels in
    // height, while the request is still on its way.
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 1);
    EXPECT_FALSE(line->get_parent());
    EXPECT_EQ(picker->scrollPane->contentHeight, rows - 32);
    EXPECT_TRUE(log->contains("Delete sound:boing.mp3"));
    backend.pumpUntil([&] { return log->contains("Error: Sound delete Failure!"); });
    const auto requests = backend.http.requests();
    // The request names the sound without its "u/" prefix.
    EXPECT_NE(requests.back().query.find("asset_sound[obj]=boing.mp3"), std::string::npos);
    // The back end kept it: it is listed again and the failure is shown.
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 2);
    EXPECT_FALSE(ui::ConnectionAlert::shown().empty());
}

// Two deletions overlap and end differently. Each must restore no more than its own sound; putting
// back a saved copy of the whole list would revive the other one too.
TEST_F(SoundSelectTest, OverlappingDeletionsEachPutBackTheirOwnSound) {
    backend.http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":["u/boing.mp3","u/zap.ogg"]})",
                       "application/json");
    // The conditional reply fits boing's request alone. The held path keeps zap's answer back
    // until the test releases it.
    backend.http.replyWhen("/api/asset_sound/delete", "asset_sound[obj]=boing.mp3", {500, "no", "text/plain"});
    backend.http.hold("/api/asset_sound/delete");  // zap's
    auto picker = open();
    backend.pumpUntil([&] { return picker->get_visible(); });
    click(find(picker, "uploaded"));
    // Delete boing, then zap before boing's answer is in.
    for (const char* name : {"u/boing.mp3", "u/zap.ogg"}) {
        // The row is looked up anew for each name, since the deletion before it has changed the
        // rows.
        auto line = std::dynamic_pointer_cast<display::DisplayObjectContainer>(find(picker, name)->get_parent());
        click(line->getChildAt(1));
        picker->confirmPop->confirm();
    }
    // Both are gone from the list before either answer has arrived.
    EXPECT_EQ(SoundSelect::soundList->uploadedCount(), 0);
    backend.pumpUntil([&] { return log->contains("Error: Sound delete Failure!"); });
    // boing's delete failed: boing is listed again; zap's is still on its way.
    EXPECT_EQ(SoundSelect::soundList->soundsJson.back()["uploaded"].dump(), R"(["u/boing.mp3"])");
    // Proves that the list above was restored while zap's deletion was still open.
    EXPECT_FALSE(log->contains("Sound deleted successfully"));
    // zap's succeeds after all: zap stays gone, boing stays listed.
    backend.http.release("/api/asset_sound/delete", {200, "{}", "application/json"});
    backend.pumpUntil([&] { return log->contains("Sound deleted successfully"); });
    EXPECT_EQ(SoundSelect::soundList->soundsJson.back()["uploaded"].dump(), R"(["u/boing.mp3"])");
    // One alert for the one failure; the success adds none.
    EXPECT_EQ(ui::ConnectionAlert::shown().size(), 1u);
}

// Stands in for the desktop's chooser: keeps each request and answers (on the
// next frame, as the desktop's does) when the test says.
class ScriptedChooser : public platform::FileChooser {
public:
    std::vector<Request> requests;
    // The callback of the open request, empty when no chooser is open; isOpen() reads nothing
    // else.
    Answer pending;
    void choose(const Request& request, Answer answer) override {
        requests.push_back(request);
        pending = std::move(answer);
    }
    bool isOpen() const override { return bool(pending); }
    // Cancelling counts as an answer without a path, so the picker is still told and can enable
    // its button again.
    void cancel() override { answer(std::nullopt); }
    void answer(std::optional<std::string> path) {
        // The callback is taken out before it is scheduled, so isOpen() is false at once and a
        // second answer does nothing.
        if (pending) answerLater(std::exchange(pending, nullptr), std::move(path));
    }
};

// Adds the scripted chooser and a scratch folder for real files to the picker fixture.
class SoundUploadTest : public SoundSelectTest {
protected:
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
    std::filesystem::path dir;
    void SetUp() override {
        SoundSelectTest::SetUp();
        platform::FileChooser::install(chooser);
        // The process id in the name keeps test processes that run side by side out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("pebble-upload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The installed chooser is shared by the whole process, so it is reset for the tests that
        // follow, before the base fixture is taken down.
        platform::FileChooser::reset();
        std::filesystem::remove_all(dir);
        SoundSelectTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        auto path = dir / name;
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before its path is handed out. Binary mode stores them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    size_t uploads() const {
        size_t n = 0;
        // The comparison adds 0 or 1. The count covers the whole test, so callers compare it with
        // an earlier value.
        for (const auto& r : backend.http.requests()) n += r.path == "/api/asset_sound/upload";
        return n;
    }
};

// The upload button opens the chooser on sound files, with every file a filter
// away; the chosen file's bytes go up.
TEST_F(SoundUploadTest, TheChosenFileIsUploaded) {
    backend.http.reply("/api/asset_sound/upload", 200, R"({"url":"u/boing.ogg"})", "application/json");
    auto picker = openShown();
    // Goes through the stage, so the button must also be visible and in reach, not just have a
    // handler.
    clickOnStage(picker->uploadBtn);
    EXPECT_FALSE(picker->uploadBtn->get_enabled());
    ASSERT_EQ(chooser->requests.size(), 1u);
    EXPECT_EQ(chooser->requests[0].title, "Choose a sound to upload");
    EXPECT_EQ(chooser->requests[0].extensions, (std::vector<std::string>{"ogg", "mp3", "wav", "flac"}));
    EXPECT_TRUE(chooser->requests[0].allFiles);
    // The length 6 is given because the text contains a zero byte; without it the string would end
    // after 4 characters. With the 300 bytes added, 306 must arrive unchanged.
    const std::string ogg = std::string("OggS\0\x02", 6) + std::string(300, '\x7f');
    chooser->answer(file("my boing.OGG", ogg));
    // The answer is delivered in this frame; before it the picker does not know the path.
    frame();
    backend.pumpUntil([&] { return !picked.empty(); });
    const auto up = backend.http.requests().back();
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(up.body, ogg);
    // The name goes up as it was typed, with its capital extension.
    EXPECT_NE(up.query.find("asset_sound[name]=my%20boing.OGG"), std::string::npos);
    EXPECT_EQ(picked.back(), std::make_pair(std::string("u/boing.ogg"), std::string("u/boing.ogg")));
    EXPECT_TRUE(picker->uploadBtn->get_enabled());
    EXPECT_TRUE(ui::ConnectionAlert::shown().empty());
}

// The picker judges no file by its name or kind: the back end does, and its
// refusal ends the upload quietly. Only what cannot be read whole into memory
// (a folder, a missing file, more than 16 MB) is refused here, with an alert.
TEST_F(SoundUploadTest, AnyReadableFileGoesUpAndTheBackEndDecides) {
    constexpr size_t SIXTEEN_MB = 16u * 1024u * 1024u;
    backend.http.reply("/api/asset_sound/upload", 200, R"({"url":"u/stored"})", "application/json");
    // This reply applies to notes.txt alone; the other names get the general one, which accepts.
    backend.http.replyWhen("/api/asset_sound/upload", "asset_sound[name]=notes.txt",
                           {415, R"({"error":"not a sound"})", "application/json"});
    // One file choice and what must follow. chosen is a function, so its file is created when its
    // turn comes and not while the table is built.
    struct Case {
        const char* name;
        std::function<std::optional<std::string>()> chosen;
        std::string alert;     // empty: none
        std::string uploaded;  // the name sent up; empty: nothing sent
        size_t bytes = 0;      // the size of what was sent
        bool accepted = false;  // the back end stored it
    };
    const Case cases[] = {
        {"cancelled", [] { return std::nullopt; }, "", ""},
        {"refused by the back end", [&] { return file("notes.txt", "hello"); }, "", "notes.txt", 5, false},
        {"no extension", [&] { return file("boing", "OggS"); }, "", "boing", 4, true},
        {"exactly 16 MB",
         [&] {
             auto path = file("big.mp3", "");
             // Extends the empty file to its full size without building 16 MB in the test. The
             // limit is inclusive: 16777216 bytes go up and one byte more is refused.
             std::filesystem::resize_file(path, SIXTEEN_MB);
             return path;
         },
         "", "big.mp3", SIXTEEN_MB, true},
        {"one byte over 16 MB",
         [&] {
             auto path = file("huge.mp3", "");
             std::filesystem::resize_file(path, SIXTEEN_MB + 1);
             return path;
         },
         "huge.mp3 is larger than 16 MB.", ""},
        {"a folder", [&] { std::filesystem::create_directories(dir / "songs.ogg"); return (dir / "songs.ogg").string(); },
         "songs.ogg cannot be read.", ""},
        {"gone",
         [&] {
             // A link to a target that does not exist: the folder lists it, yet it cannot be
             // opened.
             std::filesystem::create_symlink(dir / "nowhere", dir / "gone.ogg");
             return (dir / "gone.ogg").string();
         },
         "gone.ogg cannot be read.", ""},
    };
    auto picker = openShown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One picker serves all cases, so alerts, log and picks are emptied first. The counts of
        // uploads and listed sounds run on and are compared with their values from before.
        ui::ConnectionAlert::shown().clear();
        log->clear();
        picked.clear();
        const size_t before = uploads();
        const int listed = SoundSelect::soundList->uploadedCount();
        clickOnStage(picker->uploadBtn);
        // Were no request open, answer() would do nothing and the waits below would run in vain.
        ASSERT_TRUE(chooser->isOpen());
        EXPECT_FALSE(picker->uploadBtn->get_enabled());
        chooser->answer(c.chosen());
        frame();
        if (!c.uploaded.empty()) {
            backend.pumpUntil([&] { return log->contains("Upload complete!"); });
            ASSERT_EQ(uploads(), before + 1);
            const auto up = backend.http.requests().back();
            EXPECT_NE(up.query.find("asset_sound[name]=" + c.uploaded), std::string::npos) << up.query;
            EXPECT_EQ(up.body.size(), c.bytes);
        } else {
            // Cancelled and unreadable choices must send nothing at all.
            EXPECT_EQ(uploads(), before);
        }
        if (c.accepted) {
            EXPECT_EQ(picked, (std::vector<std::pair<std::string, std::string>>{{"u/stored", "u/stored"}}));
            // Both accepted cases are stored under the same name, and the count still goes up by
            // one each time.
            EXPECT_EQ(SoundSelect::soundList->uploadedCount(), listed + 1);
        } else {
            EXPECT_TRUE(picked.empty());
            EXPECT_EQ(SoundSelect::soundList->uploadedCount(), listed);
        }
        // The failure line appears exactly when something was sent and turned down. Cancelling and
        // the local refusals do not write it.
        EXPECT_EQ(log->contains("Upload failed"), !c.uploaded.empty() && !c.accepted);
        EXPECT_TRUE(picker->uploadBtn->get_enabled());
        if (c.alert.empty()) EXPECT_TRUE(ui::ConnectionAlert::shown().empty());
        else EXPECT_EQ(ui::ConnectionAlert::shown(), std::vector<std::string>{c.alert});
        // Each alert goes with its OK.
        for (int i = MainState::overlay->get_numChildren() - 1; i >= 0; --i)
            if (auto alert = std::dynamic_pointer_cast<ui::ConnectionAlert>(MainState::overlay->getChildAt(i)))
                clickOnStage(alert->get_okButton());
    }
    // Each case opened the chooser once, so no click was lost and none was counted twice.
    EXPECT_EQ(chooser->requests.size(), std::size(cases));
}

// Closing the picker closes its chooser: a file chosen for nobody is not uploaded.
TEST_F(SoundUploadTest, ClosingThePickerClosesItsChooser) {
    auto picker = openShown();
    clickOnStage(picker->uploadBtn);
    ASSERT_TRUE(chooser->isOpen());
    // OK closes the picker without a choice, and that also cancels the chooser it had opened.
    clickOnStage(picker->OK);
    EXPECT_FALSE(chooser->isOpen());
    // Lets the cancelled answer be delivered to the closed picker, which must not start an upload.
    frame();
    EXPECT_EQ(uploads(), 0u);
}

// Without GTK there is no chooser to show: the button comes back.
TEST_F(SoundSelectTest, WithoutTheDesktopLibraryTheButtonComesBack) {
    // The library name is kept for the whole process, so it is remembered here and put back at the
    // end. The checks between are EXPECTs, so a failing one does not skip that.
    const std::string installed = platform::DesktopFileChooser::libraryFile();
    platform::DesktopFileChooser::setLibraryFile("libpebble-missing-gtk.so.0");
    platform::FileChooser::install(std::make_shared<platform::DesktopFileChooser>());
    auto picker = openShown();
    clickOnStage(picker->uploadBtn);
    // The failed load is reported on the next frame, like any answer. Until then the button is
    // disabled, and the frame below enables it.
    EXPECT_FALSE(picker->uploadBtn->get_enabled());
    frame();
    EXPECT_TRUE(picker->uploadBtn->get_enabled());
    EXPECT_TRUE(log->contains("ERROR - no file chooser: cannot load libpebble-missing-gtk.so.0"));
    platform::FileChooser::reset();
    platform::DesktopFileChooser::setLibraryFile(installed);
}

}  // namespace
