// The tool bar and the windows it opens, in a running editor: marks and
// closing, the layer chooser, the game settings, the levels and the library,
// with what the back end receives; and a screenshot of each window.

#include <gtest/gtest.h>

#include <set>

#include "EditorFixture.h"
#include "TextFit.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "model/User.h"
#include "render/IRenderSurface.h"
#include "ui/IconButton.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/LevelsWindow.h"
#include "ui/editor/LibraryWindow.h"
#include "ui/editor/SelectLayerWindow.h"
#include "ui/editor/SettingsWindow.h"
#include "ui/ConfirmWindow.h"
#include "ui/sprites/DrawWindow.h"
#include "ui/sprites/SpriteBrowser.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/editor/EditorHooks.h"
#include "ui/Spinner.h"
#include "display/BitmapData.h"
#include "display/Rectangle.h"
#include "assets/Animation.h"
#include "assets/AnimationData.h"
#include "assets/Image.h"
#include "appstate/MainState.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace {

using editortest::Editor;

// Drives a running editor through pointer clicks and direct handler calls, then checks window
// state, drawn pixels and the requests the fake back end received. Most tests go through the tool
// bar, whose currentPop holds the window that is open; others create a window directly. A test
// that expects an answer registers it with http.reply before the action that sends the request,
// then uses pumpUntil to run the editor until the result shows. Permission, user id and editor
// mode are global, so a test must set them before the window or action that reads them.
display::Event event(const char* type = "click") { return display::Event(type); }


// Fixture for the tests that need an editor. It has no SetUp of its own, so each test calls open()
// first; bar() and the helpers below rely on the tool bar that exists from then on.
class Windows : public Editor {
protected:
    // The editor's windows are made for a roomier stage than the game's own.
    void open() { Editor::open({"--windowed", "--size", "960x640"}); }
    std::shared_ptr<ui::Toolbar> bar() { return Grid::toolbar; }
    // A spot of the window with no widget on it shows the theme's face colour.
    void expectFace(const std::shared_ptr<display::DisplayObject>& window, const char* name) {
        // The colour is read from the drawn stage, so frames must run first or a window opened
        // just now would not be in the picture yet.
        steps(2);
        // Five pixels in from the left edge at half height, in the window's own coordinates,
        // turned into stage coordinates because pixel() reads the stage.
        auto p = window->localToGlobal(display::Point(5, window->get_height() / 2));
        uint32_t got = pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        uint32_t want = static_cast<uint32_t>(widgets::Style::BACKGROUND);
        // Blue, green and red are compared one by one, each within 6. Comparing the packed numbers
        // would not work with a tolerance: a difference of 1 in red is 65536 in the whole value.
        // Alpha is left out.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, 6) << name << std::hex << " " << got;
    }
    // Opens the class's window as a user does: the library, then its cell.
    std::shared_ptr<ui::EntityWindow> openFromLibrary(const std::shared_ptr<core::EntityClass>& cls) {
        // The Library button must be unmarked here. If it is already marked, this click closes the
        // open window instead, the cast below finds no library and the caller gets null.
        clickOn(bar()->libraryBtn);
        auto library = std::dynamic_pointer_cast<ui::LibraryWindow>(bar()->currentPop);
        if (!library) return nullptr;
        std::shared_ptr<ui::IconButton> cell;
        // The cells sit three levels deep: pages, rows, then buttons. A button's tag carries the
        // id of its class, which is how the right cell is found; children of another type cast to
        // null and are passed over.
        for (int p = 0; p < library->pages->get_numChildren(); ++p) {
            auto page = std::dynamic_pointer_cast<display::DisplayObjectContainer>(library->pages->getChildAt(p));
            for (int r = 0; page && r < page->get_numChildren(); ++r) {
                auto row = std::dynamic_pointer_cast<display::DisplayObjectContainer>(page->getChildAt(r));
                for (int c = 0; row && c < row->get_numChildren(); ++c) {
                    auto button = std::dynamic_pointer_cast<ui::IconButton>(row->getChildAt(c));
                    if (button && button->get_tag() == cls->get_id()) cell = button;
                }
            }
        }
        // Null covers both a class with no cell and a library that is not on its first page, so
        // callers assert on the result before using the window.
        if (!cell || library->get_page() != 0) return nullptr;
        clickOn(cell);
        return std::dynamic_pointer_cast<ui::EntityWindow>(bar()->currentPop);
    }
};

TEST_F(Windows, TheToolBarShowsInEditModeWithTheGameLayerHint) {
    open();
    ASSERT_TRUE(bar()->playBtn);
    EXPECT_TRUE(bar()->get_visible());
    EXPECT_TRUE(bar()->fgLayerHint->get_visible());
    EXPECT_FALSE(bar()->bgLayerHint->get_visible());
    EXPECT_EQ(bar()->version->get_text(), "v0.1.3144");
    EXPECT_EQ(bar()->get_y(), Builder::HEIGHT - 48);
    screenshot("toolbar");
    // The bar's face fills the bottom 48 rows away from its buttons; in play
    // the level shows there instead.
    auto face = static_cast<uint32_t>(widgets::Style::BUTTON_BACKGROUND) & 0xFFFFFF;
    // Halfway up the 48 rows of the bar and clear of its buttons: on a stage 640 high the bar
    // starts at row 592 and this point is at row 616. The same point is read again after Play,
    // where the colour must differ.
    int fx = 150, fy = Builder::HEIGHT - 24;
    EXPECT_EQ(pixel(fx, fy) & 0xFFFFFF, face) << std::hex << pixel(fx, fy);
    // A second point near the right end and only 4 rows below the bar's top edge, so a face that
    // is too short or too narrow fails here. The mask drops alpha from the comparison.
    EXPECT_EQ(pixel(Builder::WIDTH - 40, Builder::HEIGHT - 44) & 0xFFFFFF, face);
    // Play leaves the editor: the bar and the hints go.
    clickOn(bar()->playBtn);
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    EXPECT_FALSE(bar()->get_visible());
    EXPECT_FALSE(grid()->get_enabled());
    steps(2);
    EXPECT_NE(pixel(fx, fy) & 0xFFFFFF, face);
}

TEST_F(Windows, OneButtonIsMarkedAtATimeAndItsSecondClickClosesItsWindow) {
    open();
    clickOn(bar()->settingsBtn);
    auto settings = std::dynamic_pointer_cast<ui::SettingsWindow>(bar()->currentPop);
    ASSERT_TRUE(settings);
    // A tag of 1 marks the button whose window is open, and 0 means unmarked. The tool bar decides
    // from this whether a click opens or closes.
    EXPECT_EQ(bar()->settingsBtn->get_tag(), 1);
    // currentWindow is a weak pointer, so it has to be locked before comparing and does not keep a
    // closed window alive.
    EXPECT_EQ(Grid::currentWindow.lock(), settings);
    EXPECT_TRUE(settings->northOnly);
    clickOn(bar()->layersBtn);  // another button closes the open window first
    EXPECT_FALSE(settings->get_parent());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SelectLayerWindow>(bar()->currentPop));
    EXPECT_EQ(bar()->settingsBtn->get_tag(), 0);
    EXPECT_EQ(bar()->layersBtn->get_tag(), 1);
    clickOn(bar()->layersBtn);
    EXPECT_FALSE(bar()->currentPop);
    EXPECT_EQ(bar()->layersBtn->get_tag(), 0);
    // With nothing open and no button given there is nothing to close, and the call still reports
    // success.
    EXPECT_TRUE(bar()->activateButton(nullptr));
}

TEST_F(Windows, TheLayerChooserDisablesTheEditedLayerAndFadesTheOthers) {
    open();
    clickOn(bar()->layersBtn);
    auto chooser = std::dynamic_pointer_cast<ui::SelectLayerWindow>(bar()->currentPop);
    ASSERT_TRUE(chooser);
    // The disabled button stands for the layer being edited, which is the game layer when the
    // editor opens.
    EXPECT_FALSE(chooser->fg->get_enabled());
    EXPECT_TRUE(chooser->bg->get_enabled());
    EXPECT_TRUE(chooser->uiBtn->get_enabled());
    screenshot("layer-chooser");
    expectFace(chooser, "layer chooser");
    clickOn(chooser->bg);
    EXPECT_EQ(Grid::get_editingLayer(), 0);
    EXPECT_FALSE(chooser->get_parent());
    EXPECT_FALSE(bar()->currentPop);
    EXPECT_EQ(bar()->layersBtn->get_tag(), 0);
    steps(30);  // past the 0.2 s fades
    auto level = game::World::get_instance()->get_level();
    auto& layers = level->renderSurface->spriteLayers;
    // Index 0 is the background, chosen by the click above, so it stays opaque while the other two
    // sprite layers drop to 0.2. The interface layer is held apart from these three and fades
    // further, to 0.1.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_DOUBLE_EQ(layers[0]->get_alpha(), 1);
    EXPECT_NEAR(layers[1]->get_alpha(), 0.2, 1e-9);
    EXPECT_NEAR(layers[2]->get_alpha(), 0.2, 1e-9);
    EXPECT_NEAR(level->uiLayer->get_alpha(), 0.1, 1e-9);
    EXPECT_TRUE(bar()->bgLayerHint->get_visible());
    EXPECT_DOUBLE_EQ(bar()->bgLayerHint->get_alpha(), 1);
    EXPECT_FALSE(bar()->fgLayerHint->get_visible());
    // Five seconds later the hint fades out within a few frames.
    steps(5000 * 60 / 1000 - 30 - 10);
    // Five seconds are 300 frames at 60 a second. With the 30 frames run for the fades, the 260
    // run here bring the count to 290, ten short of the limit, so the hint must still be there.
    EXPECT_TRUE(bar()->bgLayerHint->get_visible());
    // These 15 frames carry the count from 290 to 305, past the 300 at which the hint starts to
    // go, and leave a few frames for the fade itself.
    steps(15);
    EXPECT_FALSE(bar()->bgLayerHint->get_visible());
    EXPECT_DOUBLE_EQ(bar()->bgLayerHint->get_alpha(), 0);
    // Opened again, the chooser has to reflect the layer picked before: now the background button
    // is the disabled one.
    clickOn(bar()->layersBtn);
    chooser = std::dynamic_pointer_cast<ui::SelectLayerWindow>(bar()->currentPop);
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->bg->get_enabled());
}

TEST_F(Windows, SettingsApplyAtOnceAndOkSendsTheGameRecordOnce) {
    open();
    auto world = game::World::get_instance();
    http.reply("/api/game/" + std::to_string(world->id) + "/update", 200, "{}", "application/json");
    clickOn(bar()->settingsBtn);
    auto settings = std::dynamic_pointer_cast<ui::SettingsWindow>(bar()->currentPop);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->populated);
    // The slider counts cells, not pixels, so the view width is divided by the cell size and
    // rounded to the nearest whole cell; a view 640 wide with cells of 32 reads 20.
    EXPECT_EQ(settings->gameWidth->get_value(), std::floor(world->get_viewWidth() / Grid::get_size() + 0.5));
    screenshot("settings");
    expectFace(settings, "settings");
    settings->gravityY->set_value(48);
    auto e = event("change");
    settings->updateGravity(e);
    // The new gravity is in the world straight away, before OK. The dirty flag only records that
    // there is something to send when the window closes.
    EXPECT_EQ(world->gravityY, 48);
    EXPECT_TRUE(settings->dirty);
    settings->toggleSettings(e);
    // The button's label names the column it leads back to, so it changes once the advanced column
    // is chosen.
    EXPECT_EQ(settings->toggleBtn->get_label(), "< Basic");
    screenshot("settings-advanced");
    // The window stays up until the reply arrives, so a user could press OK again in the meantime.
    // The second call must not start another request.
    settings->onClose(e);
    settings->onClose(e);  // once only
    std::string path = "/api/game/" + std::to_string(world->id) + "/update";
    ASSERT_TRUE(pumpUntil([&] { return !settings->get_parent(); }));
    auto sent = requestsTo(path);
    ASSERT_EQ(sent.size(), 1u);
    // The trailing ampersand is part of the search, so that 48 is not also found at the start of a
    // longer number such as 480.
    EXPECT_NE(sent[0].query.find("game[gravityY]=48&"), std::string::npos) << sent[0].query;
    EXPECT_NE(sent[0].query.find("game[gridSize]=32&"), std::string::npos);
    EXPECT_NE(sent[0].query.find("game[orientation]=None&"), std::string::npos);
    EXPECT_FALSE(bar()->currentPop);
}

// Each size the window sends comes from its own slider, set by a click on its track.
TEST_F(Windows, SettingsSendTheWidthAndTheHeightEachFromItsOwnSlider) {
    open();
    auto world = game::World::get_instance();
    std::string path = "/api/game/" + std::to_string(world->id) + "/update";
    http.reply(path, 200, "{}", "application/json");
    clickOn(bar()->settingsBtn);
    auto settings = std::dynamic_pointer_cast<ui::SettingsWindow>(bar()->currentPop);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->populated);
    steps(2);
    // Finds the point on the track that stands for a value. The knob is taken to be as wide as the
    // slider is high, so its centre travels the width less one height and starts half a height in.
    // On a slider 100 wide and 16 high with a range of 0 to 20, the value 12 lies at 12 / 20 * 84
    // + 8 = 58.4.
    auto clickTrackAt = [&](const std::shared_ptr<widgets::HUISlider>& control, double value) {
        const auto& slider = control->get_slider();
        double travel = slider->get_width() - slider->get_height();
        double x = (value - slider->get_minimum()) / (slider->get_maximum() - slider->get_minimum()) * travel +
                   slider->get_height() / 2;
        auto p = slider->localToGlobal(display::Point(x, slider->get_height() / 2));
        move(p.x, p.y);
        click(p.x, p.y);
    };
    // Both apart from the sizes the window opened with, and from each other.
    const int32_t cells = Grid::get_size();
    // If the game already had one of these sizes, the checks below would pass even though a click
    // did nothing. The two targets differ from each other as well, so sliders wired to the wrong
    // field are noticed.
    ASSERT_NE(world->get_viewWidth(), 12 * cells);
    ASSERT_NE(world->get_viewHeight(), 18 * cells);
    clickTrackAt(settings->gameWidth, 12);
    clickTrackAt(settings->gameHeight, 18);
    // The world keeps pixels while the slider gives cells: with cells of 32, 12 cells are 384 and
    // 18 cells are 576.
    EXPECT_EQ(world->get_viewWidth(), 12 * cells);
    EXPECT_EQ(world->get_viewHeight(), 18 * cells);
    auto ok = buttonIn(settings, "OK");
    ASSERT_TRUE(ok);
    clickOn(ok);
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo(path).empty(); }));
    auto sent = requestsTo(path);
    ASSERT_EQ(sent.size(), 1u);
    // The request carries cells again, not the pixels stored in the world.
    EXPECT_NE(sent[0].query.find("game[width]=12&"), std::string::npos) << sent[0].query;
    EXPECT_NE(sent[0].query.find("game[height]=18&"), std::string::npos) << sent[0].query;
}

// Both columns hold their texts for the game's owner, a team member (who gets
// one line more in the advanced column) and a user who may not save.
TEST_F(Windows, TheSettingsColumnsHoldTheirTextsForEveryKindOfUser) {
    open();
    auto world = game::World::get_instance();
    // Kept so that the user id can be put back at the end. The id one above it serves as somebody
    // who is not the owner.
    const int32_t owner = world->authorId;
    struct Case {
        const char* who;
        int32_t userId;
        bool canSave;
    };
    // Two settings tell the three kinds of user apart: whether the id equals the author's, and
    // whether saving is allowed. The last two cases share one id and differ only in the right.
    for (const Case& c : {Case{"owner", owner, true}, Case{"team member", owner + 1, true},
                          Case{"no right", owner + 1, false}}) {
        SCOPED_TRACE(c.who);
        // User and right are set before the window is created, so that it is built for this case's
        // user and not for the previous one.
        model::User::id = c.userId;
        core::Perms::setCanSave(c.canSave);
        auto settings = ui::SettingsWindow::create(grid(), 0, 0);
        steps(2);
        // The texts are measured once in each column, because the advanced texts come into view
        // only after the toggle. Every text that leaves its box is reported on its own, and the
        // loop goes on.
        for (const auto& fault : widgettest::textOutsideItsBox(*settings)) ADD_FAILURE() << fault;
        auto e = event();
        settings->toggleSettings(e);
        steps(32);  // the 0.3 s slide, then frames to draw it
        if (std::string(c.who) == "team member") screenshot("settings-advanced-team-member");
        for (const auto& fault : widgettest::textOutsideItsBox(*settings)) ADD_FAILURE() << fault;
        // The qualified name calls PopUp's own close and bypasses any override further down, and
        // onClose with its saving is not involved. The window just goes before the next case makes
        // a new one.
        settings->PopUp::close(nullptr);
    }
    // Both values are static and outlive this test, so they are put back for whatever runs next in
    // the same process.
    model::User::id = owner;
    core::Perms::setCanSave(true);
}

TEST_F(Windows, AFailedSettingsSaveKeepsTheWindowUsableAndOkSendsAgain) {
    open();
    auto world = game::World::get_instance();
    std::string path = "/api/game/" + std::to_string(world->id) + "/update";
    http.reply(path, 500, "down");
    auto settings = ui::SettingsWindow::create(grid(), 0, 0);
    auto e = event("change");
    settings->gameName->set_text("Pebbles Two");
    settings->updateName(e);
    settings->onClose(e);
    ASSERT_TRUE(pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); }));
    EXPECT_EQ(ui::ConnectionAlert::shown().back(), "Unable to save settings update");
    // A failed save leaves the window open with the edit still in it. It may close only after a
    // reply that succeeded.
    EXPECT_TRUE(settings->get_parent());
    http.reply(path, 200, "{}", "application/json");
    // The guard that lets OK send only once has to be released by the failure, otherwise this call
    // would do nothing and the wait below would run out.
    settings->onClose(e);
    ASSERT_TRUE(pumpUntil([&] { return !settings->get_parent(); }));
    // One request that failed and one that went through.
    EXPECT_EQ(requestsTo(path).size(), 2u);
}

TEST_F(Windows, NoChangeOrNoRightSendsNothingAndClosesAtOnce) {
    open();
    auto settings = ui::SettingsWindow::create(grid(), 0, 0);
    auto e = event();
    settings->onClose(e);
    // With nothing changed there is no reply to wait for, so the window is gone as soon as onClose
    // returns.
    EXPECT_FALSE(settings->get_parent());
    core::Perms::setCanSave(false);
    settings = ui::SettingsWindow::create(grid(), 0, 0);
    // This counts as an edit, yet without the right to save it must not lead to a request, and the
    // window must not wait for one either.
    settings->updateName(e);
    settings->onClose(e);
    EXPECT_FALSE(settings->get_parent());
    // Gives a request sent by mistake the time to arrive. Counting at once could find zero merely
    // because it was still on its way.
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(Windows, LevelsWindowSavesEditedLevelsOnceOnCloseAndAddsANewLevel) {
    open();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    // The capture starts before the click, because a missing icon would be logged while the rows
    // are being built.
    util::log::Capture icons;
    clickOn(bar()->levelsBtn);
    auto levels = std::dynamic_pointer_cast<ui::LevelsWindow>(bar()->currentPop);
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->levelRows, static_cast<int>(world->levels.size()));
    EXPECT_EQ(levels->get_totalPages(), 1);
    // A page out of range is brought back to the nearest valid one and that page is returned. With
    // a single page both -5 and 99 end at 0.
    EXPECT_EQ(levels->set_page(-5), 0);
    EXPECT_EQ(levels->set_page(99), 0);
    screenshot("levels");
    expectFace(levels, "levels");
    EXPECT_FALSE(icons.contains("null bitmap found"));  // the rows' bins are packaged
    // The stepper refuses values out of range without a request.
    auto stepper = levels->steppers[0];
    stepper->set_value(0);
    levels->setOrdinal(stepper, world->levels[0]);
    // The refused 0 is replaced by the level's own position, so the row does not go on showing a
    // number the level doesn't have.
    EXPECT_EQ(stepper->get_value(), 1);
    // New Level: created on the back end, then its row shows on the last page.
    http.reply("/api/level/new", 200, R"({"id":4242})", "application/json");
    auto e = event();
    levels->newLevel(e);
    // The button stays disabled while the request is under way, which keeps a second click from
    // creating another level. The reply enables it again.
    EXPECT_FALSE(levels->newBtn->get_enabled());
    // Reading the count after newLevel is still right: the level joins the list only when the
    // reply brings its id.
    size_t before = world->levels.size();
    ASSERT_TRUE(pumpUntil([&] { return world->levels.size() == before + 1; }));
    EXPECT_TRUE(levels->newBtn->get_enabled());
    EXPECT_EQ(world->levels.back()->id, 4242);
    EXPECT_EQ(world->levels.back()->get_name(), "New Level");
    auto q = requestsTo("/api/level/new").at(0).query;
    EXPECT_NE(q.find("level[name]=New%20Level"), std::string::npos) << q;
    // Positions count from 1, so a new level goes one past the old count; with 3 levels it is sent
    // as 4.
    EXPECT_NE(q.find("level[ordinal]=" + std::to_string(before + 1)), std::string::npos) << q;
    // A rename through the tool bar's close still reaches the back end, once.
    auto renamed = world->levels.back();
    http.reply("/api/level/4242/update", 200, R"({"id":4242})", "application/json");
    renamed->set_name("Cave");
    // The level is put on the list of edited levels by hand, in place of typing into its row.
    // Closing the window sends what is on this list.
    levels->dirtyLevels.push_back(renamed);
    bar()->activateButton(nullptr);
    EXPECT_FALSE(levels->get_parent());
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/level/4242/update").empty(); }));
    // The wait above ends at the first request. Settling lets a duplicate arrive too, so that the
    // count of one means something.
    settle();
    EXPECT_EQ(requestsTo("/api/level/4242/update").size(), 1u);
}

TEST_F(Windows, AFailedReorderPutsTheOrderBackAndFreesTheSteppers) {
    open();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    http.reply("/api/level/swap_ords", 500, "down");
    auto levels = ui::LevelsWindow::create(grid(), 0, 0);
    auto a = world->levels[0], b = world->levels[1];
    int ordA = a->ordinal, ordB = b->ordinal;
    auto stepper = levels->steppers[0];
    stepper->set_value(ordB);
    levels->setOrdinal(stepper, a);
    // The swap shows locally at once, before the back end has answered. That is why a failure has
    // to undo it.
    EXPECT_EQ(a->ordinal, ordB);
    // The other rows' steppers are locked during a swap, so that a second reorder cannot start
    // from positions that may yet be put back.
    EXPECT_FALSE(levels->steppers[1]->get_enabled());
    ASSERT_TRUE(pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); }));
    EXPECT_EQ(ui::ConnectionAlert::shown().back(), "Unable to save level changes!");
    // Both levels return to their old positions, not just the one whose stepper was used.
    EXPECT_EQ(a->ordinal, ordA);
    EXPECT_EQ(b->ordinal, ordB);
    // An empty client means that no reorder is in progress, and the steppers are usable again.
    EXPECT_FALSE(levels->levelRestClient);
    EXPECT_TRUE(levels->steppers[0]->get_enabled());
    auto q = requestsTo("/api/level/swap_ords").at(0).query;
    // The first id is the level whose stepper moved and the second is the level it trades places
    // with.
    EXPECT_NE(q.find("level[id1]=" + std::to_string(a->id) + "&level[id2]=" + std::to_string(b->id)), std::string::npos)
        << q;
}

TEST_F(Windows, TheLibraryListsTheEditedLayersClassesSortedAndOpensOne) {
    open();
    clickOn(bar()->libraryBtn);
    auto library = std::dynamic_pointer_cast<ui::LibraryWindow>(bar()->currentPop);
    ASSERT_TRUE(library);
    auto fg = game::World::get_instance()->library->get_allFG();
    ASSERT_EQ(library->library.size(), fg.size());
    for (size_t i = 1; i < library->library.size(); ++i) {
        // A class may have no name, in which case it sorts as an empty string and comes first.
        // Both names are lowered before comparing, since byte order alone would put "Zebra" ahead
        // of "apple".
        std::string a = library->library[i - 1]->get_name().value_or(""), b = library->library[i]->get_name().value_or("");
        std::transform(a.begin(), a.end(), a.begin(), ::tolower);
        std::transform(b.begin(), b.end(), b.begin(), ::tolower);
        EXPECT_LE(a, b);
    }
    EXPECT_FALSE(library->search);  // 25 or fewer classes: no search box
    screenshot("library");
    expectFace(library, "library");
    // A cell opens the class window through the tool bar; the library hides.
    auto page = std::dynamic_pointer_cast<display::DisplayObjectContainer>(library->pages->getChildAt(0));
    auto row = std::dynamic_pointer_cast<display::DisplayObjectContainer>(page->getChildAt(0));
    auto cell = std::dynamic_pointer_cast<ui::IconButton>(row->getChildAt(0));
    ASSERT_TRUE(cell);
    clickOn(cell);
    auto window = std::dynamic_pointer_cast<ui::EntityWindow>(bar()->currentPop);
    ASSERT_TRUE(window);
    // The library is only hidden, not closed, so that it can come back when the class window is
    // done.
    EXPECT_FALSE(library->get_visible());
    ASSERT_TRUE(window->deleteButton);  // a class on its own
    EXPECT_TRUE(window->addButton);
    EXPECT_FALSE(window->entityName);
    screenshot("class-window");
    expectFace(window, "class window");
    auto e = event();
    window->togglePhysics(e);
    EXPECT_EQ(window->physicsBtn->get_label(), "< Properties");
    screenshot("class-window-physics");
    window->onOK(e);
    EXPECT_FALSE(window->get_parent());
    EXPECT_TRUE(library->get_visible());
    // Once the class window has closed, the library must be the current window again for both the
    // tool bar and the grid. If only one of them were updated, the next click would act on a
    // window that is gone.
    EXPECT_EQ(bar()->currentPop, library);
    EXPECT_EQ(Grid::currentWindow.lock(), library);
}

TEST_F(Windows, TheLibraryButtonClosingAClassWindowLeavesTheGridTakingClicks) {
    open();
    auto cls = game::World::get_instance()->library->get_allFG().at(0);
    auto window = openFromLibrary(cls);
    ASSERT_TRUE(window);
    // The Library button is still marked: its click closes what is open.
    clickOn(bar()->libraryBtn);
    EXPECT_FALSE(window->get_parent());
    EXPECT_FALSE(bar()->currentPop);
    EXPECT_EQ(bar()->libraryBtn->get_tag(), 0);
    // The grid's own reference must be cleared along with the tool bar's. The click on empty
    // ground below shows that the grid no longer believes a window is open.
    EXPECT_FALSE(Grid::currentWindow.lock());
    // A click on empty ground opens the create menu again.
    auto [cx, cy] = editortest::emptyCell(4, 5);
    auto p = cellCentre(cx, cy);
    move(p.x, p.y);
    click(p.x, p.y);
    EXPECT_TRUE(grid()->createMenu->get_visible());
}

TEST(LibrarySearch, AsterisksMatchAnyRunAndEverythingElseIsLiteral) {
    // The search may match anywhere in the name and ignores case: "a*e" finds "Grape Vine" through
    // the a, p, e inside "Grape", but finds no e in "Banana". A dot is just a dot, so "a.e" does
    // not match "ape". The bracket and backslash cases would be malformed patterns if they reached
    // a regular expression unescaped.
    struct Case {
        const char* search;
        const char* name;
        bool match;
    } cases[] = {{"a*e", "apple", true},        {"a*e", "Grape Vine", true}, {"a*e", "Banana", false},
                 {"a.e", "a.e box", true},      {"a.e", "ape", false},       {"(", "left (paren)", true},
                 {"[x", "box", false},          {"APP", "apple", true},      {"\\", "back\\slash", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::LibraryWindow::searchMatches(c.search, c.name), c.match) << c.search << " / " << c.name;
}

TEST_F(Windows, TheClassWindowsPhysicsRulesFollowTheCheckBoxes) {
    open();
    auto cls = game::World::get_instance()->library->get_allFG().at(0);
    auto window = ui::EntityWindow::buildEditWindow(grid(), cls);
    ASSERT_TRUE(window->moves);
    auto e = event();
    // Setting a check box here is followed by an explicit call to synchPhysicsState, which carries
    // the boxes over to the class and adjusts the controls that depend on them. A class that
    // doesn't move gets the rectangle; one that moves gets the circle and gravity.
    window->moves->set_selected(false);
    window->synchPhysicsState(e);
    EXPECT_EQ(cls->collider.value_or(""), "rectangle");
    EXPECT_TRUE(window->rectBtn->get_selected());
    window->moves->set_selected(true);
    window->synchPhysicsState(e);
    EXPECT_EQ(cls->collider.value_or(""), "circle");
    EXPECT_TRUE(window->gravity->get_selected());
    window->solid->set_selected(true);
    window->synchPhysicsState(e);
    // A solid object collides in any case, so the class gets the flag and the separate check box
    // is hidden. It returns when solid is cleared.
    EXPECT_TRUE(cls->collides);
    EXPECT_FALSE(window->collides->get_visible());
    EXPECT_TRUE(window->physicsRot->get_visible());
    window->solid->set_selected(false);
    window->synchPhysicsState(e);
    EXPECT_FALSE(cls->solid);
    EXPECT_TRUE(window->collides->get_visible());
    window->selectCapsule(e);
    // The capsule shape is stored under the name "player".
    EXPECT_EQ(cls->collider.value_or(""), "player");
    window->density->set_value(0.1);
    window->physicsUpdate(e);
    // The stepper and the class use different scales: 0.1 in the window becomes 0.002 in the
    // class.
    EXPECT_NEAR(cls->density, 0.002, 1e-9);
    EXPECT_TRUE(window->get_entityClassDirty());
    window->close();
}

TEST_F(Windows, EditSpriteOpensTheSpriteEditorOverEverythingAndItsCloseSavesTheClass) {
    open();
    auto cls = game::World::get_instance()->library->get_allFG().at(0);
    std::string update = "/api/entity_class/" + std::to_string(cls->get_id()) + "/update";
    http.reply(update, 200, R"({"id":)" + std::to_string(cls->get_id()) + R"(,"version":3})", "application/json");
    auto window = openFromLibrary(cls);
    ASSERT_TRUE(window);
    clickOn(window->imageBtn);
    auto editor = std::dynamic_pointer_cast<ui::DrawWindow>(window->drawingWindow);
    ASSERT_TRUE(editor);
    // The editor hangs on the overlay and not inside the class window, which is hidden meanwhile
    // and would hide its children with it.
    EXPECT_EQ(editor->get_parent(), MainState::overlay);
    EXPECT_FALSE(window->get_visible());
    // While the lock is held the tool bar's Play button is off too, so the user cannot leave edit
    // mode with the sprite editor open. Closing must release both.
    EXPECT_TRUE(Grid::get_modalLock());
    EXPECT_FALSE(bar()->playBtn->get_enabled());
    screenshot("sprite-editor");
    auto e = event("click");
    editor->onClose(e);
    EXPECT_TRUE(window->get_visible());
    // The class window drops its reference as well; it is how the tests tell that the sprite
    // editor is finished.
    EXPECT_FALSE(window->drawingWindow);
    EXPECT_FALSE(Grid::get_modalLock());
    EXPECT_TRUE(bar()->playBtn->get_enabled());
    // The class is sent once the editor has closed (its bounds may have changed).
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo(update).empty(); }));
    window->close();
}

// The sprite editor's foot column (Browse, Download, OK) lies on the stage at
// every stage size: in both rounds of the tutorial, its frames hold the button
// each names, and a click in the middle of a frame reaches that button. OK
// closes the editor and saves the sprite and the class.
class SpriteEditorFoot : public Windows, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SpriteEditorFoot, TheTutorialFramesBrowseAndOkAndOkClosesAndSaves) {
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Calls the base fixture's open directly, because the one in Windows hides it and always asks
    // for 960 x 640.
    Editor::open({"--windowed", "--size", size});
    ASSERT_EQ(Builder::WIDTH, width);
    ASSERT_EQ(Builder::HEIGHT, height);
    auto cls = game::World::get_instance()->library->get_allFG().at(0);
    const std::string id = std::to_string(cls->get_id());
    const std::string update = "/api/entity_class/" + id + "/update", png = "/api/asset_image/" + id + "/update_png";
    http.reply(update, 200, R"({"id":)" + id + R"(,"version":3})", "application/json");
    http.reply(png, 200, "{}", "application/json");
    auto window = openFromLibrary(cls);
    ASSERT_TRUE(window);
    auto tut = ui::Tutorial::get_instance();
    // The tutorial is placed on the grid by hand, so that its frames are drawn and its coordinates
    // can be converted to the stage.
    grid()->addChild(tut);
    // The frame the tutorial draws, on the stage.
    auto frame = [&] {
        // The pointer is read afresh at each call, since it changes with the tutorial's step. Two
        // opposite corners are converted instead of the size, which takes in any scaling between
        // the tutorial and the stage.
        const auto& s = *tut->currentPointer.shape;
        auto a = tut->localToGlobal(display::Point(s.x, s.y));
        auto b = tut->localToGlobal(display::Point(s.x + s.w, s.y + s.h));
        return display::Rectangle(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    // Edges that coincide still count as inside, so a frame exactly as large as its button passes.
    auto holds = [](const display::Rectangle& outer, const display::Rectangle& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    auto clickMiddleOf = [&](const display::Rectangle& r) {
        double x = r.x + r.width / 2, y = r.y + r.height / 2;
        move(x, y);
        click(x, y);
        steps(2);
    };
    auto text = [](const display::Rectangle& r) {
        return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
               std::to_string(r.height) + ")";
    };
    for (int round : {0, 1}) {
        SCOPED_TRACE(round == 0 ? "ground block" : "player");
        // Each round walks the same five steps from its own start. From 7: Browse is framed at 7,
        // the click leads to 8, choosing a picture goes from 9 to 10 where OK is framed, and OK
        // leads to 11. The second round runs from 19 to 23 in the same way.
        const int first = round == 0 ? 7 : 19;
        // The step before the first one, because opening the sprite editor is itself what moves
        // the tutorial forward: 6 becomes 7.
        tut->currentStep = first - 1;
        clickOn(window->imageBtn);
        auto editor = std::dynamic_pointer_cast<ui::DrawWindow>(window->drawingWindow);
        ASSERT_TRUE(editor);
        // The editor is not complete when its window appears. Its buttons can be measured only
        // once it reports that it is built.
        ASSERT_TRUE(pumpUntil([&] { return editor->get_built(); }));
        steps(2);
        ASSERT_EQ(tut->currentStep, first);
        if (round == 0) {
            screenshot("sprite-editor-browse-" + size);
            // The bottom strips lie whole on the stage: the palette, and the
            // tile sliders the resize tool shows in its place.
            auto palette = editor->palettePanel->getBounds(nullptr);
            EXPECT_TRUE(holds(display::Rectangle(0, 0, width, height), palette)) << text(palette);
            clickOn(editor->resizeBtn);
            ASSERT_TRUE(editor->resizePanel->get_visible());
            auto sliders = editor->resizePanel->getBounds(nullptr);
            EXPECT_TRUE(holds(display::Rectangle(0, 0, width, height), sliders)) << text(sliders);
            clickOn(editor->pencilBtn);
        }
        auto browse = editor->browseBtn->getBounds(nullptr);
        EXPECT_TRUE(holds(frame(), browse)) << text(frame()) << " " << text(browse);
        // The click goes to the middle of the frame and not of the button, so it shows that a user
        // who follows the frame reaches the button.
        clickMiddleOf(frame());
        EXPECT_TRUE(editor->browseBtn->get_selected());
        EXPECT_EQ(tut->currentStep, first + 1);

        // A picture chosen in the browser (its own hook) leads to the frame of OK.
        tut->currentStep = first + 2;
        ui::TutorialHooks::hook("closeDrawWindow");
        ASSERT_EQ(tut->currentStep, first + 3);
        steps(2);
        if (round == 0) screenshot("sprite-editor-ok-" + size);
        auto ok = editor->OK->getBounds(nullptr);
        EXPECT_TRUE(holds(frame(), ok)) << text(frame()) << " " << text(ok);
        // Both counts are taken before the click, because the second round adds to the requests of
        // the first. The wait below looks for growth; testing for any request at all would pass at
        // once in round two.
        const size_t pngs = requestsTo(png).size(), updates = requestsTo(update).size();
        clickMiddleOf(frame());
        EXPECT_FALSE(editor->get_parent());
        EXPECT_FALSE(window->drawingWindow);
        EXPECT_EQ(tut->currentStep, first + 4);
        ASSERT_TRUE(pumpUntil([&] {
            return requestsTo(png).size() > pngs && requestsTo(update).size() > updates;
        }));
    }
    window->close();
}

// The whole test runs once for each pair, width first.
INSTANTIATE_TEST_SUITE_P(StageSizes, SpriteEditorFoot,
                         ::testing::Values(std::make_pair(960, 640), std::make_pair(1280, 800)));

TEST_F(Windows, TheSpriteEditorsAnimationBrowserAndSpinnerRunOnTheLevelsFrames) {
    open();
    auto cls = game::World::get_instance()->library->get_allFG().at(0);
    auto window = openFromLibrary(cls);
    ASSERT_TRUE(window);
    clickOn(window->imageBtn);
    auto editor = std::dynamic_pointer_cast<ui::DrawWindow>(window->drawingWindow);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(pumpUntil([&] { return editor->get_built(); }));
    ASSERT_EQ(Builder::mode, Builder::BUILD_MODE);

    // A two-frame animation set playing, one picture per step of its own.
    editor->animationBtn->set_selected(true);
    // Selecting the button in code is followed by a direct call to its handler, and the same
    // pattern is used for Play and Browse below.
    editor->toggleAnimationTools();
    editor->showNewAnimationWindow();
    editor->newAnimationName->set_text("blink");
    editor->addAnimationHandler();
    editor->addAnimationFrameHandler();
    auto animation = editor->image->currentAnimation;
    ASSERT_TRUE(animation);
    animation->data->delay = 1;
    editor->setAnimationFrame(0);
    editor->playBtn->set_selected(true);
    editor->playBtnHandler();
    ASSERT_TRUE(animation->running);
    // A set ignores order and repeats, so the check does not depend on which frame is showing at
    // the start. An animation that stood still would leave a single number in it.
    std::set<int32_t> shown;
    for (int i = 0; i < 12; ++i) {
        steps(1);
        shown.insert(animation->get_currentFrame());
    }
    EXPECT_EQ(shown, (std::set<int32_t>{0, 1}));

    // The browser's column follows the pointer resting near its bottom edge,
    // and its spinner turns.
    editor->browseBtn->set_selected(true);
    editor->onBrowse();
    auto browser = editor->spriteBrowser;
    ASSERT_TRUE(browser);
    // Thirty pictures of 32 rows need at least 960 pixels in one column, more than the 640 of the
    // stage, so there is something to scroll.
    for (int i = 0; i < 30; ++i) browser->addToScroller(std::make_shared<display::BitmapData>(32, 32, true, 0xFF808080));
    browser->addSpinner();
    steps(2);  // the panel draws its face, which takes the pointer
    // Position and angle are noted before the pointer moves, as both are compared with their
    // values after the six frames.
    double top = browser->scroller->get_y(), turn = browser->spinner->container->get_rotation();
    // Below the band that does not scroll, still on the stage.
    auto low = browser->localToGlobal(display::Point(20, browser->scrollBottom + 60));
    ASSERT_LT(low.y, Builder::HEIGHT);
    move(low.x, low.y, 6);
    // Resting near the bottom edge moves the column up, to a smaller y, which brings the lower
    // pictures into view.
    EXPECT_LT(browser->scroller->get_y(), top);
    EXPECT_NE(browser->spinner->container->get_rotation(), turn);
    screenshot("sprite-browser-scrolled");

    auto e = event("click");
    editor->onClose(e);
    window->close();
}

TEST_F(Windows, EditingAClassByPointerSendsOneUpdateWithItsNewPhysics) {
    open();
    auto entity = editortest::firstObject();
    ASSERT_TRUE(entity);
    auto cls = entity->entityClass;
    std::string path = "/api/entity_class/" + std::to_string(cls->get_id()) + "/update";
    http.reply(path, 200, R"({"id":)" + std::to_string(cls->get_id()) + R"(,"version":5})", "application/json");
    ASSERT_TRUE(openEditMenu(entity));
    choose(grid()->editMenu, 0);
    auto window = std::dynamic_pointer_cast<ui::EntityWindow>(Grid::currentWindow.lock());
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->physicsBtn);
    EXPECT_EQ(window->get_title().value_or(""), "Edit Game Object");
    clickOn(window->physicsBtn);
    steps(30);  // the 0.3 s slide
    EXPECT_TRUE(window->showingPhysics);
    EXPECT_TRUE(window->get_parent());  // clicks inside the window leave it open
    // The starting state is noted and each expectation follows from it, so the test holds whether
    // or not the first object's class moves. A class that moved must end as a rectangle, and one
    // that did not as a circle.
    bool moved = cls->get_moves();
    clickOn(window->moves);
    EXPECT_EQ(cls->get_moves(), !moved);
    const char* collider = moved ? "rectangle" : "circle";
    EXPECT_EQ(cls->collider.value_or(""), collider);
    clickOn(window->okButton);
    EXPECT_FALSE(window->get_parent());
    // The reply's version ends up in the class, so this waits until the answer has been dealt with
    // and not just until the request has gone out.
    ASSERT_TRUE(pumpUntil([&] { return cls->version == 5; }));
    settle();
    auto sent = requestsTo(path);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& q = sent[0].query;
    EXPECT_NE(q.find(std::string("entity_class[moves]=") + (moved ? "false" : "true")), std::string::npos) << q;
    EXPECT_NE(q.find(std::string("entity_class[collider]=") + collider), std::string::npos) << q;
    // Editing an existing class must update it in place and not create another.
    EXPECT_TRUE(requestsTo("/api/entity_class/new").empty());
}

TEST_F(Windows, DeleteAllAsksFirstThenTakesTheClassOutOfTheLevelAndTheLibraryOnlyWithTheRight) {
    open();
    auto entity = editortest::firstObject();
    ASSERT_TRUE(entity);
    auto cls = entity->entityClass;
    int id = cls->get_id();
    auto level = game::World::get_instance()->get_level();
    auto library = game::World::get_instance()->library;
    auto countOf = [&] {
        int n = 0;
        // Adds 1 for each entity of this class. Empty entries are tested first, so they are
        // neither followed nor counted.
        for (const auto& [key, e] : level->entities) n += e && e->entityClass == cls;
        return n;
    };
    ASSERT_GT(countOf(), 0);
    // Without the right to save nothing goes, locally or on the back end.
    core::Perms::setCanSave(false);
    util::log::Capture icons;
    auto window = openFromLibrary(cls);
    ASSERT_TRUE(window);
    steps(5);
    EXPECT_FALSE(icons.contains("null bitmap found")) << "every icon of the window is packaged";
    clickOn(window->deleteButton);
    ASSERT_TRUE(window->confirmPop);
    EXPECT_EQ(window->confirmPop->get_parent(), MainState::overlay);
    screenshot("delete-all-confirm");
    clickOn(window->confirmPop->deleteButton);
    // The click on the confirmation has been made, and still the objects in the level and the
    // class in the library are all there.
    EXPECT_GT(countOf(), 0);
    EXPECT_TRUE(library->byId(id));
    // Both windows are closed in turn, the class window and then the library behind it. That
    // leaves the Library button unmarked, which openFromLibrary needs in order to open the library
    // again.
    window->close();
    bar()->activateButton(nullptr);
    // With it: one "destroy" with the id in the address and no parameters.
    core::Perms::setCanSave(true);
    http.reply("/api/entity_class/" + std::to_string(id) + "/destroy", 200, "{}", "application/json");
    window = openFromLibrary(cls);
    ASSERT_TRUE(window);
    clickOn(window->deleteButton);
    clickOn(window->confirmPop->deleteButton);
    // Objects and class are checked right after the click, without waiting for the back end's
    // reply.
    EXPECT_EQ(countOf(), 0);
    EXPECT_FALSE(library->byId(id));
    EXPECT_FALSE(window->get_parent());
    // The library window comes back without the class.
    auto list = std::dynamic_pointer_cast<ui::LibraryWindow>(bar()->currentPop);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->get_visible());
    EXPECT_TRUE(std::none_of(list->library.begin(), list->library.end(), [&](const auto& c) { return c == cls; }));
    std::string path = "/api/entity_class/" + std::to_string(id) + "/destroy";
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo(path).empty(); }));
    // The id is already in the address, so the query must hold no fields of the class.
    EXPECT_EQ(requestsTo(path)[0].query.find("entity_class["), std::string::npos) << requestsTo(path)[0].query;
}

TEST_F(Windows, ReorderAndLevelDeleteAskTheRightFirstAndADeleteRebuildsTheRows) {
    open();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 3u);
    clickOn(bar()->levelsBtn);
    auto levels = std::dynamic_pointer_cast<ui::LevelsWindow>(bar()->currentPop);
    ASSERT_TRUE(levels);
    auto a = world->levels[1], b = world->levels[2];
    int ordA = a->ordinal, ordB = b->ordinal;
    size_t count = world->levels.size();
    // Clicks the middle of a row's bin (its 32 x 32 face; the last control of the row).
    auto clickBin = [&](int row) {
        auto r = std::dynamic_pointer_cast<display::DisplayObjectContainer>(levels->levelHolder->getChildAt(row));
        auto p = r->getChildAt(r->get_numChildren() - 1)->localToGlobal(display::Point(16, 16));
        move(p.x, p.y);
        click(p.x, p.y);
        steps(2);
    };
    core::Perms::setCanSave(false);
    levels->steppers[1]->set_value(ordB);
    levels->setOrdinal(levels->steppers[1], a);
    // Without the right the move is refused before anything changes: the level keeps its position
    // and no request is started.
    EXPECT_EQ(a->ordinal, ordA);
    EXPECT_FALSE(levels->levelRestClient);
    clickBin(2);
    // The question still appears without the right. The refusal comes only when the deletion is
    // confirmed, as the unchanged count and the absence of requests show.
    ASSERT_TRUE(levels->confirmPop);
    clickOn(levels->confirmPop->deleteButton);
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_EQ(world->levels.size(), count);
    // With the right: "delete" for the level, then the rows without it.
    core::Perms::setCanSave(true);
    std::string path = "/api/level/" + std::to_string(b->id) + "/delete";
    http.reply(path, 200, "{}", "application/json");
    clickBin(2);
    clickOn(levels->confirmPop->deleteButton);
    // Here the level leaves the list when the reply has arrived, so the test waits for the shorter
    // list before looking at the rows.
    ASSERT_TRUE(pumpUntil([&] { return world->levels.size() == count - 1; }));
    EXPECT_EQ(requestsTo(path).size(), 1u);
    EXPECT_EQ(levels->levelRows, static_cast<int>(count - 1));
    // The level ahead of the deleted one keeps its position.
    EXPECT_EQ(a->ordinal, ordA);
}

}  // namespace
