#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ProgramFixture.h"
#include "appstate/Grid.h"
#include "display/BitmapData.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "ui/hud/HUDWindow.h"
#include "widgets/Label.h"
#include "widgets/Style.h"
#include "ui/ConnectionAlert.h"
#include "display/NetEngine.h"
#include "server/CloudVarsClient.h"
#include "server/RESTClientEvent.h"
#include "display/Point.h"

namespace {

using pebbletest::Program;
namespace fs = std::filesystem;

// Whether the lines appear in this order (others may come between).
bool inOrder(const util::log::Capture& cap, const std::vector<std::string>& texts) {
    size_t next = 0;
    for (const auto& line : cap.lines())
        if (next < texts.size() && line.find(texts[next]) != std::string::npos) ++next;
    return next == texts.size();
}

// Adds a setting to a configuration text, just before its closing tag.
void addSetting(std::string& config, const std::string& element) {
    config.insert(config.rfind("</config>"), element + "\n");
}

bool opaqueBlack(uint32_t argb) { return argb == 0xFF000000u; }

TEST_F(Program, PlaysThePackagedGameLetterboxedWithoutTheNetwork) {
    util::log::Capture cap;
    launch();
    ASSERT_TRUE(playing());
    steps(60);
    EXPECT_TRUE(inOrder(cap, {"Vantrel app startup", "CLIENT_PLATFORM:" + Builder::CLIENT_PLATFORM, "Config file loaded:",
                              "game id in build config:1881875", "scale mode in build config:ScaleMode.Letterbox",
                              "Loading new world:1881875", "** Game Loaded **", "** Perms Loaded **",
                              "=== PLAY MODE ==="}));
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_FALSE(cap.contains("SOUND ASSET CACHE MISS"));
    EXPECT_FALSE(cap.contains("FAILED TO LOAD GAME DATA"));
    EXPECT_EQ(requestsSent(), 0u);
    EXPECT_EQ(model::User::id, 0);
    EXPECT_TRUE(Builder::playOnly);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Letterbox);

    // A 960 x 640 view on a 768 x 320 stage: half size, centred, black bars.
    auto world = game::World::get_instance();
    EXPECT_DOUBLE_EQ(world->get_scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(world->get_x(), 144);
    EXPECT_DOUBLE_EQ(world->get_y(), 0);
    for (int y : {5, 160, 315}) {
        EXPECT_TRUE(opaqueBlack(pixel(10, y))) << std::hex << pixel(10, y);
        EXPECT_TRUE(opaqueBlack(pixel(757, y))) << std::hex << pixel(757, y);
    }
    // The level fills its rectangle: nearly nothing in it is left black.
    int black = 0, total = 0;
    for (int y = 0; y < 320; y += 4)
        for (int x = 146; x < 622; x += 4, ++total) black += opaqueBlack(pixel(x, y));
    EXPECT_LT(black, total / 20);
}

// The first frame shows only the loading view: nothing before it lays out text
// (the editor's grid, menus and labels wait until they are shown or measured).
TEST_F(Program, NoTextIsLaidOutBeforeTheFirstFrame) {
    uint64_t before = display::TextField::layoutsMade();
    launch(pebbletest::packageDir(), {}, 1);
    EXPECT_EQ(display::TextField::layoutsMade(), before);
}

// The player object of the level being played, found by its class name.
std::shared_ptr<core::Entity> playerOf(const game::Level& level) {
    for (const auto& [key, entity] : level.entities)
        if (entity->entityClass && entity->entityClass->get_name() == std::optional<std::string>("Player")) return entity;
    return nullptr;
}

TEST_F(Program, ThePlayerIsCarriedFromLevelToLevelAndBack) {
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    auto meadow = world->levels[0], quarry = world->levels[1];
    ASSERT_EQ(world->get_level(), meadow);
    auto player = playerOf(*meadow);
    ASSERT_NE(player, nullptr);

    util::log::Capture cap;
    auto enter = [&](const std::shared_ptr<game::Level>& level) {
        world->set_level(level);
        for (int i = 0; i < 120 && !level->get_loaded(); ++i) app->step();
        ASSERT_TRUE(level->get_loaded()) << level->id;
        steps(5);
    };
    size_t meadowObjects = meadow->entities.size();
    player->setDisplayPos(200, 100);  // state the object carries along
    enter(quarry);
    EXPECT_TRUE(cap.contains("Add global:"));
    EXPECT_EQ(quarry->entities.count(player->key), 1u);
    enter(meadow);
    EXPECT_EQ(meadow->entities.count(player->key), 1u);
    EXPECT_EQ(meadow->entities.size(), meadowObjects);  // carried back, not placed twice
    EXPECT_EQ(player->displayPos.x, 200);
    EXPECT_EQ(requestsSent(), 0u);
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
}

TEST_F(Program, WithoutAConfigurationTheBuildsGameIsAskedForAndLoadsEmpty) {
    auto root = copyPackage([](std::optional<std::string>& text) { text.reset(); });
    util::log::Capture cap;
    launch(root, {}, 120);
    EXPECT_TRUE(inOrder(cap, {"IO Error loading config", "game id in build config:1881875",
                              "scale mode in build config:ScaleMode.Letterbox", "Loading new world:1881875",
                              "REST CACHE MISS", "Error: FAILED TO LOAD GAME DATA"}));
    // Absent settings read as "null" in addresses.
    bool nullUrl = false;
    for (const auto& line : cap.lines()) nullUrl |= line.find("null/game/1881875/fetch") != std::string::npos;
    EXPECT_TRUE(nullUrl);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Letterbox);
    EXPECT_EQ(model::User::id, 0);
    EXPECT_TRUE(game::World::get_instance()->empty);
    int64_t before = app->frameCount();
    steps(10);
    EXPECT_EQ(app->frameCount(), before + 10);
}

TEST_F(Program, GameIdZeroLeavesTheStageEmpty) {
    auto root = copyPackage([](std::optional<std::string>& text) {
        addSetting(*text, "<gameId>0</gameId>");
    });
    util::log::Capture cap;
    launch(root, {}, 30);
    EXPECT_TRUE(cap.contains("game id override in config"));
    EXPECT_TRUE(cap.contains("game id:0 user id:0"));
    EXPECT_FALSE(cap.contains("REST CACHE"));
    EXPECT_FALSE(cap.contains("Loading new world"));
    EXPECT_EQ(requestsSent(), 0u);
    auto builder = Builder::instance.lock();
    ASSERT_NE(builder, nullptr);
    auto world = game::World::get_instance();
    EXPECT_FALSE(builder->contains(world.get()));
    EXPECT_FALSE(world->loadingWindow && builder->contains(world->loadingWindow.get()));
    EXPECT_FALSE(Builder::startupComplete);
    // Only the controller's background shows: the theme's tile, lined up
    // with the world's grid cells; no level, no sky.
    auto tile = widgets::Style::get_background();
    ASSERT_TRUE(tile);
    int tx = int(world->get_x()) + 16, ty = int(world->get_y()) + 16;
    int tw = tile->get_width(), th = tile->get_height();
    for (int x : {10, 384, 700}) {
        uint32_t p = pixel(x, 160);
        EXPECT_EQ(p >> 24, 0xFFu) << x;
        EXPECT_NE(p, 0xFF99CCFFu) << x;  // the meadow's sky
        uint32_t expected = tile->getPixel32(((x - tx) % tw + tw) % tw, ((160 - ty) % th + th) % th);
        EXPECT_EQ(p & 0xFFFFFF, expected & 0xFFFFFF) << x;
    }
}

TEST_F(Program, AGameIdThatIsNoNumberIsSaidInTheLogAndOnTheStage) {
    auto root = copyPackage([](std::optional<std::string>& text) {
        addSetting(*text, "<gameId>abc</gameId>");
    });
    util::log::Capture cap;
    launch(root, {}, 10);
    const std::string message = "The game id \"abc\" in the configuration is not a game number.";
    EXPECT_TRUE(cap.contains("ERROR - " + message));
    EXPECT_EQ(Builder::gameId, 0);
    EXPECT_EQ(requestsSent(), 0u);
    auto builder = Builder::instance.lock();
    ASSERT_NE(builder, nullptr);
    bool shown = false;
    for (int i = 0; i < builder->get_numChildren(); ++i)
        if (auto label = std::dynamic_pointer_cast<widgets::Label>(builder->getChildAt(i)))
            shown |= label->get_text() == message;
    EXPECT_TRUE(shown);
}

TEST_F(Program, AnEmbeddedStartStillEndsInPlay) {
    auto root = copyPackage([](std::optional<std::string>& text) {
        addSetting(*text, "<mode>embed</mode>");
    });
    util::log::Capture cap;
    launch(root);
    EXPECT_TRUE(cap.contains("mode override in config file."));
    EXPECT_TRUE(Builder::embedded);
    EXPECT_TRUE(playing());
}

// The cloud-variables endpoint is a setting of the configuration: a cloud
// request goes to the https address it names; an address of another kind is
// refused at start with a line, and the request then fails at once.
TEST_F(Program, CloudRequestsGoToTheHttpsEndpointTheConfigurationNames) {
    struct Case {
        const char* setting;
        const char* refused;  // the start's line, if any
        const char* sentTo;   // empty: nothing is sent
    } cases[] = {
        {"<cloudVarsURL>https://127.0.0.1:1/vars</cloudVarsURL>", "", "https://127.0.0.1:1/vars"},
        {"<cloudVarsURL>https://[::1]:1/vars?game=1</cloudVarsURL>", "", "https://[::1]:1/vars?game=1"},
        {"<cloudVarsURL>http://127.0.0.1:1/vars</cloudVarsURL>",
         "ERROR - the configuration's cloudVarsURL is not an https address: cloud variables are off", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        auto root = copyPackage([&](std::optional<std::string>& text) { addSetting(*text, c.setting); });
        util::log::Capture cap;
        launch(root);
        ASSERT_TRUE(playing());
        if (*c.refused) EXPECT_EQ(cap.count(c.refused), 1u);
        else EXPECT_FALSE(cap.contains("cloud variables are off"));
        // What the Cloud Storage node does with "get".
        auto client = server::CloudVarsClient::create();
        int failures = 0;
        client->addEventListener(server::RESTClientEvent::FAILURE, display::Listener([&](display::Event&) { ++failures; }));
        client->getCloudVar("best");
        for (int i = 0; i < 500 && failures == 0; ++i) {
            display::NetEngine::instance().poll();
            app->step();
        }
        EXPECT_EQ(failures, 1);  // nothing answers on port 1
        if (*c.sentTo) {
            EXPECT_TRUE(cap.contains(std::string("IO Error for (") + c.sentTo + "): ")) << c.sentTo;
            EXPECT_FALSE(cap.contains("cloud variables endpoint is not set"));
        } else {
            EXPECT_TRUE(cap.contains("ERROR - cloud variables endpoint is not set, nothing sent"));
        }
        client->cleanup();
        TearDown();
    }
}

// A damaged packaged level or game record: the player sees an alert on the
// stage that names the damaged file, instead of a black stage and a hidden title.
TEST_F(Program, ADamagedPackagedFileShowsItsAlertOnTheStage) {
    for (const char* start : {"[{\"entity\":{\"id\":201", "{\"game\":"}) {
        SCOPED_TRACE(start);
        auto root = copyPackage([](std::optional<std::string>&) {});
        std::vector<fs::path> damaged;
        for (const auto& entry : fs::directory_iterator(root / "assets")) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::string text(std::istreambuf_iterator<char>(in), {});
            if (text.rfind(start, 0) == 0) damaged.push_back(entry.path());
        }
        ASSERT_FALSE(damaged.empty());
        for (const auto& file : damaged) std::ofstream(file, std::ios::trunc) << "{\"broken\": [1, 2";
        launch(root, {}, 90);
        EXPECT_FALSE(playing());
        steps(2);
        auto overlay = Main::overlay;
        ASSERT_NE(overlay, nullptr);
        // One alert, and no other blaming the connection on top of it.
        std::shared_ptr<ui::ConnectionAlert> alert;
        int alerts = 0;
        for (int i = 0; i < overlay->get_numChildren(); ++i)
            if (auto a = std::dynamic_pointer_cast<ui::ConnectionAlert>(overlay->getChildAt(i))) {
                alert = a;
                ++alerts;
            }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alerts, 1);
        EXPECT_EQ(requestsSent(), 0u);
        EXPECT_TRUE(alert->get_visible());
        ASSERT_NE(alert->get_stage(), nullptr);  // on the stage, not only made
        // Its title, message and advice are drawn: the window holds light text
        // pixels on its dark ground.
        std::vector<std::string> texts;
        std::function<void(const display::DisplayObject&)> collect = [&](const display::DisplayObject& o) {
            if (auto l = dynamic_cast<const widgets::Label*>(&o)) texts.push_back(l->get_text());
            if (auto c = dynamic_cast<const display::DisplayObjectContainer*>(&o))
                for (int i = 0; i < c->get_numChildren(); ++i) collect(*c->getChildAt(i));
        };
        collect(*alert);
        auto has = [&](const std::string& part) {
            return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(has("Damaged game data.")) << ::testing::PrintToString(texts);
        EXPECT_TRUE(has("is damaged")) << ::testing::PrintToString(texts);
        EXPECT_FALSE(has("reload the page"));
        auto topLeft = alert->localToGlobal(display::Point(0, 0));
        int light = 0, inside = 0;
        for (int y = int(topLeft.y) + 4; y < int(topLeft.y + alert->get_height()) - 4 && y < 320; ++y)
            for (int x = int(topLeft.x) + 4; x < int(topLeft.x + alert->get_width()) - 4 && x < 768; ++x) {
                if (x < 0 || y < 0) continue;
                uint32_t c = pixel(x, y);
                ++inside;
                light += ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) > 180;
            }
        EXPECT_GT(inside, 1000);
        EXPECT_GT(light, 100);
        app->writeScreenshot(std::string("build/damaged_") + (start[0] == '[' ? "level" : "game") + ".png");
        TearDown();
    }
}

// The packaged game record with a cell size far past the bound (one that made
// the view wrap and the program abort) plays at the cell size it had, and says
// so once. The largest accepted size with no view size in the record plays a
// view of twelve of its cells a side.
TEST_F(Program, AnOversizedCellInThePackagedGameRecordStillPlays) {
    struct Case {
        int64_t gridSize;
        int width, height;
        int32_t cell, viewWidth, viewHeight;
        const char* logged;  // empty: nothing refused
    };
    const Case cases[] = {
        {1073741824, 30, 20, 32, 960, 640, "grid size above 256 ignored:1073741824, cell size stays 32"},
        {2147483647, 30, 20, 32, 960, 640, "grid size above 256 ignored:2147483647, cell size stays 32"},
        {256, 0, 0, 256, 3072, 3072, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridSize);
        auto root = copyPackage([](std::optional<std::string>&) {});
        int edited = 0;
        for (const auto& entry : fs::directory_iterator(root / "assets")) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::string text(std::istreambuf_iterator<char>(in), {});
            if (text.rfind("{\"game\":", 0) != 0) continue;
            auto reply = nlohmann::json::parse(text);
            reply["game"]["gridSize"] = c.gridSize;
            reply["game"]["width"] = c.width;
            reply["game"]["height"] = c.height;
            std::ofstream(entry.path(), std::ios::trunc) << reply.dump();
            ++edited;
        }
        ASSERT_EQ(edited, 2);  // the game fetch and the properties reload
        util::log::Capture cap;
        launch(root, {}, 300);
        ASSERT_TRUE(playing());
        steps(30);
        auto world = game::World::get_instance();
        EXPECT_EQ(Grid::get_size(), c.cell);
        EXPECT_EQ(world->get_viewWidth(), c.viewWidth);
        EXPECT_EQ(world->get_viewHeight(), c.viewHeight);
        if (*c.logged) EXPECT_EQ(cap.count(c.logged), 1u);
        else EXPECT_FALSE(cap.contains("grid size above"));
        EXPECT_TRUE(cap.contains("=== PLAY MODE ==="));
        TearDown();
    }
}

}  // namespace
