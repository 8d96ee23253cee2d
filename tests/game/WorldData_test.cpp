// The world's version check, reloads of the game properties and the level
// list, and the game screenshot, against a loopback back end.

#include "WorldFixture.h"

#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/PNGCodec.h"
#include "logic/hud/Label.h"
#include "widgets/BitmapLabel.h"
#include "widgets/Component.h"
#include "events/ReloadDataEvent.h"
#include "events/VersionCheckEvent.h"
#include "server/RESTClientEvent.h"
#include "support/HeadlessStage.h"

namespace worldtest {
namespace {

// Notes each event the world sends in `events` and each version answer in `needsUpdate`. The
// requests finish later, so tests wait until one of these lists is no longer empty and clear it
// before asking again.
struct WorldData : WorldFixture {
    std::vector<std::string> events;
    std::vector<bool> needsUpdate;

    void SetUp() override {
        WorldFixture::SetUp();
        BuilderState::bundled = false;
        // This id becomes part of each address the tests prepare, such as /api/game/42/version.
        world->id = 42;
        for (const char* type : {events::ReloadDataEvent::GAME_RELOAD_COMPLETE,
                                 events::ReloadDataEvent::LEVEL_RELOAD_COMPLETE,
                                 server::RESTClientEvent::SUCCESS, server::RESTClientEvent::FAILURE})
            world->addEventListener(type, display::Listener([this](display::Event& e) { events.push_back(e.get_type()); }));
        world->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE,
                                display::Listener([this](display::Event& e) {
                                    needsUpdate.push_back(static_cast<events::VersionCheckEvent&>(e).needsUpdate);
                                }));
    }

    // Levels are appended, so the order of the calls is the order in `world->levels`.
    std::shared_ptr<CountingLevel> addLevel(int32_t id, int32_t ordinal) {
        auto level = countingLevel(id, ordinal);
        world->levels.push_back(level);
        return level;
    }
};

TEST_F(WorldData, VersionCheckComparesWithTheBackEnd) {
    struct Case {
        int status;
        const char* body;
        bool expected;
    };
    // The local version is 5, so only 6 calls for an update; an equal or older one on the back end
    // does not.
    for (const Case& c : {Case{200, "6", true}, Case{200, "5", false}, Case{200, "4", false},
                          // Without an answer the local copy cannot be trusted.
                          Case{500, "oops", true}}) {
        needsUpdate.clear();
        world->gameVersion = 5;
        http.reply("/api/game/42/version", c.status, c.body, "application/json");
        world->checkVersion();
        pumpUntil([&] { return !needsUpdate.empty(); });
        EXPECT_EQ(needsUpdate[0], c.expected) << c.body;
        // The client has to be let go once the answer is in, so that the next round can ask again.
        EXPECT_FALSE(world->versionRestClient);
    }
}

TEST_F(WorldData, PropertiesReloadAppliesTheRecordOrKeepsItOnFailure) {
    // Starts from a width the record does not give, so that the change shows: 20 cells of 32
    // pixels make 640.
    world->_viewWidth = 960;
    http.reply("/api/game/42/properties", 200, R"({"game":{"id":42,"gridSize":32,"width":20,"height":10,"version":9}})",
               "application/json");
    world->reloadProperties();
    pumpUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"gameReloadComplete"});
    EXPECT_EQ(world->_viewWidth, 640);
    EXPECT_EQ(world->gameVersion, 9);

    events.clear();
    // The status is 200, but a body with an error in place of the game counts as a failure. The
    // same completion event is sent, so listeners go on, and the values from the first reload must
    // survive.
    http.reply("/api/game/42/properties", 200, R"({"error":"gone"})", "application/json");
    world->reloadProperties();
    pumpUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"gameReloadComplete"});
    EXPECT_EQ(world->id, 42);
    EXPECT_EQ(world->_viewWidth, 640);
    EXPECT_EQ(Grid::get_size(), 32);
    EXPECT_FALSE(game::World::restClient);
}

// The reload reads the record like the game fetch: a cell size above the bound
// keeps the one in use.
TEST_F(WorldData, PropertiesReloadKeepsTheCellSizeForAnOversizedOne) {
    http.reply("/api/game/42/properties", 200,
               R"({"game":{"id":42,"gridSize":1073741824,"width":20,"height":10,"version":9}})", "application/json");
    util::log::Capture cap;
    world->reloadProperties();
    pumpUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"gameReloadComplete"});
    // Only the cell size is refused. The rest of the record still applies, with the view worked
    // out from the size kept: 20 x 32 = 640 and 10 x 32 = 320.
    EXPECT_EQ(Grid::get_size(), 32);
    EXPECT_EQ(world->_viewWidth, 640);
    EXPECT_EQ(world->_viewHeight, 320);
    EXPECT_EQ(world->gameVersion, 9);
    EXPECT_TRUE(cap.contains("grid size above 256 ignored:1073741824, cell size stays 32"));
}

TEST_F(WorldData, LevelReloadUpdatesRenumbersAndDropsDeletedLevels) {
    auto l11 = addLevel(11, 1);
    auto l12 = addLevel(12, 2);
    auto l13 = addLevel(13, 3);
    world->currentLevel = l11;
    // Compared with the three local levels, the reply leaves out 12 and adds an unknown 99. So 11
    // and 13 are updated, 12 is dropped, and 99 is logged but not added.
    http.reply("/api/level/42/reload", 200,
               R"([{"level":{"id":11,"name":"Meadow","bg_color":255,"ordinal":1}},
                   {"level":{"id":13,"name":"Quarry","bg_color":16744448,"ordinal":3}},
                   {"level":{"id":99,"name":"Elsewhere","ordinal":4}}])",
               "application/json");
    util::log::Capture cap;
    world->reloadLevelProperties();
    pumpUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"levelReloadComplete"});
    ASSERT_EQ(world->levels.size(), 2u);
    EXPECT_EQ(world->levels[0], l11);
    EXPECT_EQ(world->levels[1], l13);
    EXPECT_EQ(l11->get_name(), "Meadow");
    EXPECT_EQ(l11->bgColor, 0x0000FFu);
    // The reply says 3, but the levels left are numbered again without gaps, so the level after 11
    // becomes 2.
    EXPECT_EQ(l13->ordinal, 2);
    EXPECT_EQ(l13->bgColor, 0xFF8000u);
    EXPECT_TRUE(cap.contains("Level not found! must have been created:Elsewhere"));
    EXPECT_TRUE(cap.contains("level was deleted on server:[Level 'L12' id:12]"));
    EXPECT_EQ(world->currentLevel, l11);
    EXPECT_EQ(l11->rebuilds, 3);
}

TEST_F(WorldData, LosingTheCurrentLevelSwitchesToTheFirstLeft) {
    auto l11 = addLevel(11, 1);
    auto l12 = addLevel(12, 2);
    auto l13 = addLevel(13, 3);
    world->currentLevel = l12;
    world->addChild(l12);
    // Only 13 is left on the back end, so the current level 12 goes and so does 11, which stood
    // before it.
    http.reply("/api/level/42/reload", 200, R"([{"level":{"id":13,"ordinal":3}}])", "application/json");
    util::log::Capture cap;
    world->reloadLevelProperties();
    pumpUntil([&] { return !events.empty(); });
    EXPECT_TRUE(cap.contains("The level we're editing got deleted! We have to switch"));
    ASSERT_EQ(world->levels.size(), 1u);
    EXPECT_EQ(world->currentLevel, l13);
    EXPECT_EQ(l13->ordinal, 1);
    // The switch really enters the remaining level, and does so once.
    EXPECT_EQ(l13->loads, 1);
}

TEST_F(WorldData, AFailedLevelReloadKeepsEveryLevel) {
    addLevel(11, 1);
    addLevel(12, 2);
    // A failed request and a successful one whose body is an error instead of a list must be
    // treated alike. If the second were read as a list without levels, every level would be
    // dropped as deleted.
    for (auto [status, body] : {std::pair{500, "no"}, std::pair{200, R"({"errors":"x"})"}}) {
        events.clear();
        http.reply("/api/level/42/reload", status, body, "application/json");
        world->reloadLevelProperties();
        pumpUntil([&] { return !events.empty(); });
        EXPECT_EQ(events, std::vector<std::string>{"levelReloadComplete"});
        EXPECT_EQ(world->levels.size(), 2u);
    }
}

// Puts a level with known colours on a stage without a window, so the uploaded picture can be
// checked pixel by pixel.
struct WorldScreenshot : WorldData {
    std::unique_ptr<testsupport::HeadlessStage> stage;
    std::shared_ptr<CountingLevel> level;

    void SetUp() override {
        WorldData::SetUp();
        // The stage has the size of the view set below, 960 by 640.
        stage = std::make_unique<testsupport::HeadlessStage>(960, 640);
        display::Clock::useManual(0);
        world->_viewWidth = 960;
        world->_viewHeight = 640;
        level = countingLevel();
        // The level's content: red left half, green right half of the view.
        level->bgLayer = std::make_shared<display::Sprite>();
        level->addChild(level->bgLayer);
        auto scene = std::make_shared<display::Sprite>();
        auto& g = scene->get_graphics();
        g.beginFill(0xFF0000);
        g.drawRect(0, 0, 480, 640);
        g.beginFill(0x00FF00);
        g.drawRect(480, 0, 480, 640);
        g.endFill();
        level->addChild(scene);
        world->currentLevel = level;
        world->addChild(level);
        // The world goes on the stage last, when the level and its content are already in place. A
        // screenshot needs both a stage and a current level.
        stage->stage().addChild(world);
    }

    void TearDown() override {
        // The world is taken off before the stage is destroyed, and both happen before the base
        // fixture tears down the world.
        if (auto parent = world->get_parent()) parent->removeChild(world);
        stage.reset();
        WorldData::TearDown();
    }

    // The uploaded picture, decoded.
    std::vector<uint32_t> upload(int& w, int& h) {
        // Waits for either outcome, success or failure, since the picture has been sent in both
        // cases.
        pumpUntil([&] { return !events.empty(); });
        auto requests = http.requests();
        EXPECT_EQ(requests.size(), 1u);
        // A fatal assertion cannot be used in a function that returns a value. With no request the
        // sizes stay at the caller's zeros, and its own size check then stops the test before any
        // pixel is read.
        if (requests.empty()) return {};
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/api/game/42/update_screenshot");
        std::vector<uint32_t> pixels;
        std::string error;
        const auto& body = requests[0].body;
        EXPECT_TRUE(display::PNGCodec::decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), pixels, w,
                                              h, error))
            << error;
        return pixels;
    }
};

TEST_F(WorldScreenshot, IsSkippedWithoutRightsInEditModeOrWithoutALevel) {
    struct Case {
        bool rights;
        int32_t mode;
        bool hasLevel;
        const char* line;
    };
    // Each row breaks exactly one condition and leaves the other two fulfilled, so the logged line
    // shows which check stopped the screenshot.
    for (const Case& c : {Case{false, BuilderState::PLAY_MODE, true, "no permission to update screenshot, skipping..."},
                          Case{true, BuilderState::BUILD_MODE, true, "cannot grab screenshot in build mode"},
                          Case{true, BuilderState::PLAY_MODE, false, "can't take screen shot without stage && level"}}) {
        core::Perms::setCanSave(c.rights);
        BuilderState::mode = c.mode;
        world->currentLevel = c.hasLevel ? level : nullptr;
        util::log::Capture cap;
        world->screenShot();
        EXPECT_TRUE(cap.contains("[SNAP]"));
        EXPECT_TRUE(cap.contains(c.line)) << c.line;
        // No client is made, so a refused screenshot cannot block a later one.
        EXPECT_FALSE(game::World::pngClient);
    }
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(WorldScreenshot, UploadsTheViewScaledToCoverTheThumbnail) {
    core::Perms::setCanSave(true);
    http.reply("/api/game/42/update_screenshot", 200, "{}", "application/json");
    world->screenShot();
    int w = 0, h = 0;
    auto pixels = upload(w, h);
    // The scale is the larger of 300 / 960 = 0.3125 and 300 / 640 = 0.46875. The smaller one would
    // leave part of the square uncovered.
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 300);
    // 960 × 640 scaled by 0.46875 is 450 × 300: the red half ends at 225 and
    // the right of the green half is cut off.
    EXPECT_EQ(pixels[150 * 300 + 100], 0xFFFF0000u);
    // Pixels are stored row by row, 300 to a row. This one is row 150, column 260, to the right of
    // the colour change at 225.
    EXPECT_EQ(pixels[150 * 300 + 260], 0xFF00FF00u);
    EXPECT_EQ(pixels[299 * 300 + 299], 0xFF00FF00u);
    EXPECT_EQ(events, std::vector<std::string>{"RESTClientSuccess"});
}

TEST_F(WorldScreenshot, ShowsTheScrolledViewAndReportsAFailedUpload) {
    core::Perms::setCanSave(true);
    // The view starts where the level's background starts: 480 pixels left
    // of the level's content, which now shows in the view's right half.
    level->bgLayer->set_x(-480);
    http.reply("/api/game/42/update_screenshot", 500, "no");
    util::log::Capture cap;
    world->screenShot();
    int w = 0, h = 0;
    auto pixels = upload(w, h);
    ASSERT_EQ(w * h, 300 * 300);
    // The content now begins at 480 x 0.46875 = 225. Column 100 lies before it and shows plain
    // white, while column 260 shows the red half, which was on the left without the scroll.
    EXPECT_EQ(pixels[150 * 300 + 100], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[150 * 300 + 260], 0xFFFF0000u);
    EXPECT_EQ(events, std::vector<std::string>{"RESTClientFailure"});
    EXPECT_TRUE(cap.contains("screenshot uploaded"));
}

TEST_F(WorldScreenshot, DrawsTheHudLabelsAndPutsThemBackOnTop) {
    core::Perms::setCanSave(true);
    // A one-glyph interface font: "A" is a white 8 x 8 block.
    std::string error;
    // The whole sheet is one opaque white glyph, so a label's pixels are exactly its own colour.
    auto sheet = std::make_shared<display::BitmapData>(8, 8, true, 0xFFFFFFFF);
    auto font = display::BitmapFont::create(
        sheet,
        R"(<?xml version="1.0"?><font><info face="din_ui" size="8" bold="0" italic="0"/><common lineHeight="8"/><chars>)"
        R"(<char id="65" x="0" y="0" width="8" height="8" xoffset="0" yoffset="0" xadvance="8"/></chars></font>)",
        error);
    ASSERT_TRUE(font) << error;
    // Stored under the face name the font declares, before the label is created.
    ui::BitmapLabel::fontCache["din_ui"] = font;
    level->uiLayer = std::make_shared<display::Sprite>();
    level->addChild(level->uiLayer);
    // A second child gives the order something to show: the label must come back above it, at
    // index 1.
    auto other = std::make_shared<display::Sprite>();
    level->uiLayer->addChild(other);
    // Eight glyphs of 8 pixels make the label 64 wide.
    auto label = ui::BitmapLabel::create(level->uiLayer, "AAAAAAAA", nullptr, false, 100, 300);
    label->set_color(0x0000FF);
    label->set_size(1);
    // Runs the waiting component drawing now, so the label has its colour and size before the
    // picture is taken.
    widgets::Component::drawAll();
    // The screenshot finds the HUD labels through this shared list, so the label has to be entered
    // here by hand.
    logic::hud::Label::bmLabelCache = {label};
    http.reply("/api/game/42/update_screenshot", 200, "{}", "application/json");
    util::log::Capture cap;
    world->screenShot();
    int w = 0, h = 0;
    auto pixels = upload(w, h);
    ASSERT_EQ(w, 300);
    // 64 x 8 at (100, 300), scaled by 0.46875: about (47..77, 141..144).
    EXPECT_EQ(pixels[142 * 300 + 60] & 0xFFFFFF, 0x0000FFu);
    // Same row but left of the label, where the red content must show through. The mask leaves
    // only the colour to compare, without alpha.
    EXPECT_EQ(pixels[142 * 300 + 20] & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(cap.contains("remove label AAAAAAAA"));
    EXPECT_TRUE(cap.contains("render labels..."));
    ASSERT_EQ(level->uiLayer->get_numChildren(), 2);
    EXPECT_EQ(level->uiLayer->getChildAt(1), label);  // back, on top
    // The label list, fonts and drawing queue are shared by all tests, so they are emptied here to
    // keep this label and font out of later ones.
    logic::hud::Label::bmLabelCache.clear();
    display::BitmapFont::resetRegistry();
    ui::BitmapLabel::resetFontCache();
    widgets::Component::resetQueue();
}

}  // namespace
}  // namespace worldtest
