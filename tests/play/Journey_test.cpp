// A keyboard-only player's whole round of the packaged game, every key through
// SDL's event queue as a person at the window would press it: the view after
// Escape, the meadow and the quarry with their alerts answered by Enter and
// Space, the ridge with a restart on empty health, and the summit's last alert
// that starts the game again at the meadow. The frames run on the manual
// clock, so the round takes no real time.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/HudProbe.h"
#include "app/ProgramFixture.h"
#include "play/PlayFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "display/SharedObject.h"
#include "display/Stage.h"
#include "logic/hud/Bar.h"
#include "logic/logic/Global.h"
#include "logic/logic/Storage.h"
#include "model/BehaviorComponent.h"
#include "render/IRenderSurface.h"

namespace {

namespace fs = std::filesystem;

class Journey : public pebbletest::StoragePlay {
protected:
    // The program at its window (SDL's dummy display), full screen as a player
    // starts it; false when there is no video driver at all.
    bool start() {
        std::map<std::string, std::string> config{{"rootPath", pebbletest::packageDir().string() + "/"}};
        app = ApplicationMain::launch(&config, {}, platform::Application::Mode::Windowed);
        if (!app) return false;
        display::Clock::useManual(display::Clock::getTimer());
        for (int i = 0; i < 600 && !playing(); ++i) app->step();
        return playing();
    }

    static void push(SDL_Keycode sym, SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    // A press held for a few frames, then released.
    void press(SDL_Keycode sym, SDL_Scancode scancode) {
        push(sym, scancode, true);
        steps(3);
        push(sym, scancode, false);
        steps(2);
    }

    std::shared_ptr<core::Entity> player() const {
        auto list = pebbletest::objectsOf("Player");
        return list.empty() ? nullptr : list[0];
    }
    std::string levelName() const {
        auto level = game::World::get_instance()->get_level();
        return level ? level->get_name() : std::string();
    }

    // Holds Right and hops when stuck, until an alert opens or `maxFrames` pass.
    std::shared_ptr<logic::hud::Alert> runRightToAnAlert(int maxFrames) {
        push(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
        double lastX = player() ? player()->get_fastOrigin().x : 0;
        std::shared_ptr<logic::hud::Alert> alert;
        for (int frames = 0; frames < maxFrames && !(alert = pebbletest::openAlert()); ++frames) {
            steps(1);
            auto p = player();
            if (!p) continue;
            if (frames % 20 == 19) {
                bool stuck = p->get_fastOrigin().x - lastX < 10;
                lastX = p->get_fastOrigin().x;
                if (stuck) push(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
            }
            if (frames % 20 == 3) push(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
        }
        push(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
        push(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
        steps(1);
        return alert;
    }
    void waitForLevel(const std::string& name) {
        for (int i = 0; i < 240 && !(levelName() == name && game::World::get_instance()->get_level()->get_loaded()); ++i)
            steps(1);
        steps(30);
    }

    // Where a level point lands in the window's frame: scrolled by the camera,
    // then fitted into the window.
    std::pair<int, int> onScreen(const math::Vector2D& p) const {
        auto world = game::World::get_instance();
        math::Vector2D scroll;
        if (auto level = world->get_level(); level && level->renderSurface) scroll = level->renderSurface->scroll;
        return {int(std::lround(world->get_x() + (p.x + scroll.x) * world->get_scaleX())),
                int(std::lround(world->get_y() + (p.y + scroll.y) * world->get_scaleY()))};
    }
    // Frame pixels matching `match` within `r` of a point (the whole frame when r < 0).
    template <class Match>
    int count(std::pair<int, int> at, int r, Match match) const {
        const auto& f = app->frame();
        int x0 = r < 0 ? 0 : at.first - r, x1 = r < 0 ? f.width() - 1 : at.first + r;
        int y0 = r < 0 ? 0 : at.second - r, y1 = r < 0 ? f.height() - 1 : at.second + r;
        int n = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, f.height() - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, f.width() - 1); ++x) {
                uint32_t c = f.getPixel32(x, y);
                n += match(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
            }
        return n;
    }
    static bool orange(int r, int g, int b) { return r > 200 && g > 110 && g < 200 && b < 90; }
    static bool earth(int r, int g, int b) { return r > 95 && r < 160 && g > 55 && g < 110 && b > 25 && b < 70; }

    // The number the game keeps under `key` in local storage.
    static double stored(const std::string& key) {
        auto store = display::SharedObject::getLocal("vantrel_" + std::to_string(Builder::gameId));
        auto it = store->data.find(key);
        return it != store->data.end() && it->is_number() ? it->get<double>() : -1;
    }

    // The player's own Global node for health: what the last bite would set.
    std::shared_ptr<logic::logic::Global> healthNode() const {
        auto p = player();
        if (!p || !p->entityClass || !p->entityClass->behaviorComponent) return nullptr;
        for (const auto& [node, on] : p->entityClass->behaviorComponent->nodes)
            if (auto g = std::dynamic_pointer_cast<logic::logic::Global>(node); g && g->get_tag() == "health:Number")
                return g;
        return nullptr;
    }

};

TEST_F(Journey, AKeyboardPlayerGoesFromTheMeadowToTheRidgesLastAlertAndBack) {
    if (!start()) GTEST_SKIP() << "no video driver";
    auto stage = app->get_stage();
    ASSERT_EQ(levelName(), "Meadow");
    ASSERT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    steps(30);
    EXPECT_EQ(stored("levelStarts"), 1);

    // Escape leaves full screen, and the whole stage stays in view: the
    // player and the ground, not the top-left corner of the sky.
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    steps(3);
    ASSERT_EQ(stage->get_displayState(), display::StageDisplayState::NORMAL);
    EXPECT_EQ(app->frame().width(), 768);
    EXPECT_EQ(app->frame().height(), 320);
    EXPECT_GT(count(onScreen(player()->get_fastOrigin()), 10, orange), 20);
    EXPECT_GT(count({0, 0}, -1, earth), 2000);
    auto world = game::World::get_instance();
    EXPECT_LE(world->get_viewWidth() * world->get_scaleX(), 768 + 1);   // all of the level's width ...
    EXPECT_LE(world->get_viewHeight() * world->get_scaleY(), 320 + 1);  // ... and height
    app->writeScreenshot("build/journey_escape.png");
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    steps(3);
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Letterbox);
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);  // the rest in the window, to look at it
    steps(3);
    app->writeScreenshot("build/journey_meadow.png");

    // Space in the air does not jump again: eight presses stay near the ground.
    auto p = player();
    double ground = p->get_fastOrigin().y, top = ground;
    for (int i = 0; i < 8; ++i) {
        push(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
        steps(3);
        push(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
        steps(3);
        top = std::min(top, p->get_fastOrigin().y);
    }
    for (int i = 0; i < 90; ++i) {
        steps(1);
        top = std::min(top, p->get_fastOrigin().y);
    }
    EXPECT_LT(top, ground - 40);       // one jump ...
    EXPECT_GT(top, ground - 4 * 32);   // ... not eight
    EXPECT_NEAR(p->get_fastOrigin().y, ground, 3);

    // The meadow's goal: its alert answers Enter.
    auto alert = runRightToAnAlert(1200);
    ASSERT_NE(alert, nullptr) << "the player is at " << player()->get_fastOrigin().x;
    EXPECT_EQ(alert->get_header(), "Meadow cleared!");
    app->writeScreenshot("build/journey_meadow_alert.png");
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    waitForLevel("Quarry");
    ASSERT_EQ(levelName(), "Quarry");
    EXPECT_EQ(stored("levelStarts"), 2);
    app->writeScreenshot("build/journey_quarry.png");

    // The quarry's portal: its alert answers Space.
    alert = runRightToAnAlert(1200);
    ASSERT_NE(alert, nullptr) << "the player is at " << player()->get_fastOrigin().x;
    EXPECT_EQ(alert->get_header(), "Quarry cleared!");
    app->writeScreenshot("build/journey_quarry_alert.png");
    press(SDLK_SPACE, SDL_SCANCODE_SPACE);
    waitForLevel("Ridge");
    ASSERT_EQ(levelName(), "Ridge");
    EXPECT_EQ(stored("levelStarts"), 3);
    app->writeScreenshot("build/journey_ridge.png");

    // One bite left: the next beetle empties the bar, an alert says so, and
    // Enter starts the ridge over with full health.
    auto health = healthNode();
    ASSERT_NE(health, nullptr);
    health->evaluate(player(), 0, 1.0, std::nullopt);
    auto bars = pebbletest::hudNodes<logic::hud::Bar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->bar()->get_value(), 1);
    alert = runRightToAnAlert(1500);
    ASSERT_NE(alert, nullptr) << "the player is at " << player()->get_fastOrigin().x;
    EXPECT_EQ(alert->get_header(), "Out of health!");
    EXPECT_EQ(bars[0]->bar()->get_value(), 0);
    app->writeScreenshot("build/journey_health_alert.png");
    press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    steps(60);
    ASSERT_EQ(levelName(), "Ridge");
    EXPECT_EQ(pebbletest::openAlert(), nullptr);
    EXPECT_NEAR(player()->get_fastOrigin().x, 3 * 32 + 16, 40);  // back at the start
    bars = pebbletest::hudNodes<logic::hud::Bar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->bar()->get_value(), 5);
    EXPECT_EQ(stored("levelStarts"), 4);

    // The summit ends the round; its alert leads back to the meadow.
    alert = runRightToAnAlert(3000);
    ASSERT_NE(alert, nullptr) << "the player is at " << player()->get_fastOrigin().x;
    EXPECT_EQ(alert->get_header(), "Ridge cleared!");
    double best = stored("bestCoins");
    EXPECT_GE(best, 6);
    app->writeScreenshot("build/journey_ridge_alert.png");
    press(SDLK_SPACE, SDL_SCANCODE_SPACE);
    waitForLevel("Meadow");
    ASSERT_EQ(levelName(), "Meadow");
    EXPECT_EQ(stored("levelStarts"), 5);
    EXPECT_EQ(stored("bestCoins"), best);  // the best count is kept
    EXPECT_EQ(pebbletest::openAlert(), nullptr);
    app->writeScreenshot("build/journey_again.png");
}

}  // namespace
