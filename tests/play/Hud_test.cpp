// The whole packaged game played through with its HUD: the coin count, the
// best count kept in local storage, the health bar, the alerts that end the
// meadow and the quarry, and the pointer hidden while a level plays. Checked
// by the widgets' state and by the pixels of the composited frame; then the
// program starts again and the best count is still there.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/HudProbe.h"
#include "app/ProgramFixture.h"
#include "play/PlayFixture.h"
#include "app/UI.h"
#include "display/BitmapTextField.h"
#include "display/PlatformServices.h"
#include "display/SharedObject.h"
#include "logic/logic/Storage.h"
#include "util/Log.h"
#include "widgets/BitmapLabel.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t KEY_RIGHT = 39, KEY_SPACE = 32;

class HudPlay : public pebbletest::StoragePlay {
protected:
    void TearDown() override {
        pebbletest::StoragePlay::TearDown();
        util::UI::reset();
    }

    // The label node drawn in this text colour.
    static std::shared_ptr<logic::hud::Label> coloured(uint32_t rgb) {
        for (auto& l : pebbletest::hudNodes<logic::hud::Label>())
            if (l->get_textColor() == rgb) return l;
        return nullptr;
    }
    std::shared_ptr<core::Entity> player() const {
        auto level = game::World::get_instance()->get_level();
        if (level)
            for (const auto& [key, e] : level->entities)
                if (e->entityClass && e->entityClass->get_name() == std::optional<std::string>("Player")) return e;
        return nullptr;
    }
    void down(uint32_t key) { app->get_stage()->handleKeyDown(key, 0); }
    void up(uint32_t key) { app->get_stage()->handleKeyUp(key, 0); }

    // Holds right, hopping when stuck and answering alerts, until `done`.
    int runRight(const std::function<bool()>& done, int maxFrames) {
        down(KEY_RIGHT);
        double lastX = player() ? player()->get_fastOrigin().x : 0;
        int frames = 0;
        for (; frames < maxFrames && !done(); ++frames) {
            steps(1);
            if (pebbletest::openAlert()) {
                alertsSeen.push_back(pebbletest::openAlert()->get_header().value_or(""));
                cursorShownAtAlert = display::PlatformServices::current().cursorVisible;
                alertCentred = centred(*pebbletest::openAlert()->comp);
                pebbletest::clickAlertButton(*app->get_stage());
            }
            auto p = player();
            if (!p) continue;
            if (frames % 20 == 19) {
                bool stuck = p->get_fastOrigin().x - lastX < 10;
                lastX = p->get_fastOrigin().x;
                if (stuck) down(KEY_SPACE);
            }
            if (frames % 20 == 3) up(KEY_SPACE);
        }
        up(KEY_RIGHT);
        up(KEY_SPACE);
        return frames;
    }
    static bool centred(const display::DisplayObject& window) {
        auto world = game::World::get_instance();
        double cx = window.get_x() + window.get_width() / 2;
        return std::abs(cx - world->get_viewWidth() / 2.0) <= 1;
    }

    // The frame rectangle a HUD component covers.
    struct Box {
        int x0, y0, x1, y1;
    };
    Box onScreen(const display::DisplayObject& c) const {
        auto a = c.localToGlobal(display::Point(0, 0));
        auto b = c.localToGlobal(display::Point(c.get_width() / c.get_scaleX(), c.get_height() / c.get_scaleY()));
        return {int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)), int(std::ceil(b.y))};
    }
    int countColour(const Box& b, uint32_t rgb, int tolerance = 40) const {
        int n = 0;
        for (int y = std::max(0, b.y0); y < std::min(320, b.y1); ++y)
            for (int x = std::max(0, b.x0); x < std::min(768, b.x1); ++x) {
                uint32_t p = pixel(x, y);
                bool near = true;
                for (int s : {16, 8, 0}) near &= std::abs(int((p >> s) & 0xFF) - int((rgb >> s) & 0xFF)) < tolerance;
                n += near;
            }
        return n;
    }
    std::vector<uint32_t> snapshot(const Box& b) const {
        std::vector<uint32_t> out;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) out.push_back(x >= 0 && y >= 0 && x < 768 && y < 320 ? pixel(x, y) : 0);
        return out;
    }
    // The longest run of the bar's fill colour along the bar's middle row.
    int barFill(const logic::hud::Bar& bar) const {
        auto b = onScreen(*bar.comp);
        int y = (b.y0 + b.y1) / 2, best = 0, run = 0;
        for (int x = std::max(0, b.x0); x < std::min(768, b.x1); ++x) {
            uint32_t p = pixel(x, y);
            bool fill = std::abs(int((p >> 16) & 0xFF) - 0xE0) < 30 && std::abs(int((p >> 8) & 0xFF) - 0x48) < 30;
            run = fill ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    }

    // Where a HUD label's letters are in the frame (a right-aligned text lies left of its place).
    Box textOnScreen(const logic::hud::Label& l) const {
        const auto& field = l.label()->bmTextField;
        auto a = field->localToGlobal(display::Point(0, 0));
        auto b = field->localToGlobal(display::Point(field->get_textWidth(), field->get_textHeight()));
        return {int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)), int(std::ceil(b.y))};
    }
    // Every shown HUD text inside the game's view, and no two of them (or a text
    // and the health bar) over each other.
    void expectHudTextsApart(const logic::hud::Bar& health) const {
        auto world = game::World::get_instance();
        auto layer = world->get_level()->uiLayer;
        auto v0 = layer->localToGlobal(display::Point(0, 0));
        auto v1 = layer->localToGlobal(display::Point(world->get_viewWidth(), world->get_viewHeight()));
        std::vector<std::pair<std::string, Box>> shown;
        for (auto& l : pebbletest::hudNodes<logic::hud::Label>())
            if (l->label() && l->label()->bmTextField && !l->label()->get_text().empty() && l->comp->get_visible())
                shown.emplace_back(l->label()->get_text(), textOnScreen(*l));
        ASSERT_GE(shown.size(), 5u);
        for (const auto& [text, b] : shown)
            EXPECT_TRUE(b.x0 >= std::floor(v0.x) && b.y0 >= std::floor(v0.y) && b.x1 <= std::ceil(v1.x) &&
                        b.y1 <= std::ceil(v1.y))
                << text << " leaves the view";
        shown.emplace_back("the health bar", onScreen(*health.comp));
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Box &a = shown[i].second, &b = shown[j].second;
                EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                    << shown[i].first << " covers " << shown[j].first;
            }
    }

    std::vector<std::string> alertsSeen;
    bool cursorShownAtAlert = false;
    bool alertCentred = false;
};

TEST_F(HudPlay, ThroughEveryLevelWithScoreHealthAlertsAndABestCountThatSurvivesARestart) {
    util::log::Capture cap;
    launch();
    ASSERT_TRUE(playing());
    steps(30);
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 3u);
    auto meadow = world->levels[0], quarry = world->levels[1], ridge = world->levels[2];

    // The meadow's HUD: no coins, best 0, full health, the level's name.
    auto coins = coloured(0xF8E040);
    auto caption = pebbletest::hudLabel("COINS");
    ASSERT_TRUE(coins && caption);
    auto bars = pebbletest::hudNodes<logic::hud::Bar>();
    ASSERT_EQ(bars.size(), 1u);
    auto health = bars[0];
    ASSERT_TRUE(coins->label() && health->bar());
    EXPECT_EQ(coins->label()->get_text(), "0");
    EXPECT_EQ(health->bar()->get_value(), 5);
    EXPECT_EQ(health->bar()->get_maximum(), 5);
    bool named = false;
    for (auto& l : pebbletest::hudNodes<logic::hud::Label>())
        named |= l->label() && l->label()->get_text() == "MEADOW";
    EXPECT_TRUE(named);
    EXPECT_GT(countColour(onScreen(*coins->comp), 0xF8E040), 3);     // yellow digits
    EXPECT_GT(countColour(onScreen(*caption->comp), 0xFFFFFF), 10);  // white caption
    int fullBar = barFill(*health);
    // 97 pixels of fill at full health, drawn at the world's scale.
    EXPECT_NEAR(fullBar, 97 * world->get_scaleX(), 3);
    expectHudTextsApart(*health);
    auto coinsBefore = snapshot(onScreen(*coins->comp));
    EXPECT_FALSE(display::PlatformServices::current().cursorVisible);  // hidden in play
    app->writeScreenshot("build/hud_meadow.png");

    // Through the meadow: the goal's alert, then on to the quarry.
    int frames = runRight([&] { return world->get_level() == quarry; }, 1200);
    ASSERT_EQ(world->get_level(), quarry) << "after " << frames << " frames";
    ASSERT_EQ(alertsSeen.size(), 1u);
    EXPECT_EQ(alertsSeen[0], "Meadow cleared!");
    EXPECT_TRUE(cursorShownAtAlert);
    EXPECT_TRUE(alertCentred);
    for (int i = 0; i < 120 && !quarry->get_loaded(); ++i) steps(1);
    steps(30);
    // The HUD came along, rebuilt on the quarry's layer, with the values kept.
    auto quarryCoins = coloured(0xF8E040);
    ASSERT_TRUE(quarryCoins && quarryCoins->label());
    EXPECT_EQ(quarryCoins->comp->get_parent(), quarry->uiLayer);
    EXPECT_EQ(health->bar()->get_value(), 5);
    EXPECT_FALSE(display::PlatformServices::current().cursorVisible);
    app->writeScreenshot("build/hud_quarry.png");

    // Through the quarry's portal to the ridge.
    frames = runRight([&] { return world->get_level() == ridge; }, 1200);
    ASSERT_EQ(world->get_level(), ridge) << "after " << frames << " frames";
    ASSERT_EQ(alertsSeen.size(), 2u);
    EXPECT_EQ(alertsSeen[1], "Quarry cleared!");
    for (int i = 0; i < 120 && !ridge->get_loaded(); ++i) steps(1);
    steps(20);

    // The ridge: six coins picked up count on the HUD and become the best.
    auto p = player();
    ASSERT_TRUE(p);
    runRight([&] { return player() && player()->get_fastOrigin().x > 1100; }, 900);
    steps(3);
    auto count = coloured(0xF8E040), best = coloured(0x80F080);
    ASSERT_TRUE(count && best);
    EXPECT_EQ(count->label()->get_text(), "6");
    EXPECT_EQ(best->label()->get_text(), "6");
    EXPECT_GT(countColour(onScreen(*count->comp), 0xF8E040), 3);
    EXPECT_NE(snapshot(onScreen(*count->comp)), coinsBefore);  // "6" is drawn, not "0"

    // The beetles bite: the bar follows the health down, by state and pixels.
    runRight([&] { return health->bar()->get_value() < 5; }, 600);
    steps(2);
    double hp = health->bar()->get_value();
    EXPECT_LT(hp, 5);
    EXPECT_NEAR(barFill(*health), 97 * world->get_scaleX() * std::max(0.0, hp) / 5, 3);
    expectHudTextsApart(*health);
    app->writeScreenshot("build/hud_ridge.png");
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_FALSE(cap.contains("unknown node type"));
    EXPECT_FALSE(cap.contains("ERROR:Unknown error"));
    EXPECT_EQ(requestsSent(), 0u);

    // A restart finds the best count in local storage.
    app.reset();
    pebbletest::resetProgramState();
    restartStorage();
    launch();
    ASSERT_TRUE(playing());
    steps(30);
    auto bestAgain = coloured(0x80F080), countAgain = coloured(0xF8E040);
    ASSERT_TRUE(bestAgain && bestAgain->label() && countAgain && countAgain->label());
    EXPECT_EQ(bestAgain->label()->get_text(), "6");
    EXPECT_EQ(countAgain->label()->get_text(), "0");  // a new run starts from no coins
    EXPECT_GT(countColour(onScreen(*bestAgain->comp), 0x80F080), 3);
}

}  // namespace
