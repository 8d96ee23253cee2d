// The ridge, the game's third level, played end to end: the quarry's portal
// leads there; coins vanish when the player touches them and chime; a nest
// drops beetles that crawl left; the camera follows the player along a level
// twice as wide as the view, with the background moving slower.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/HudProbe.h"
#include "app/ProgramFixture.h"
#include "play/PlayFixture.h"
#include "assets/SoundLibrary.h"
#include "assets/VantSound.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Stage.h"
#include "display/TileContainer.h"
#include "render/IRenderSurface.h"
#include "render/TileRenderSurface.h"

namespace {

constexpr uint32_t RIDGE_KEY_LEFT = 37, RIDGE_KEY_RIGHT = 39, RIDGE_KEY_SPACE = 32;

class Ridge : public pebbletest::Program {
protected:
    static std::vector<std::shared_ptr<core::Entity>> all(const std::string& className) {
        return pebbletest::objectsOf(className);
    }
    std::shared_ptr<core::Entity> find(const std::string& className) const {
        auto list = all(className);
        return list.empty() ? nullptr : list[0];
    }
    void down(uint32_t key) { app->get_stage()->handleKeyDown(key, 0); }
    void up(uint32_t key) { app->get_stage()->handleKeyUp(key, 0); }

    // Where a level point of the game layer lands in the frame: scrolled by
    // the camera, then letterboxed into the window.
    std::pair<int, int> onScreen(const math::Vector2D& p) const {
        auto world = game::World::get_instance();
        const auto& scroll = world->get_level()->renderSurface->scroll;
        return {int(std::lround(world->get_x() + (p.x + scroll.x) * world->get_scaleX())),
                int(std::lround(world->get_y() + (p.y + scroll.y) * world->get_scaleY()))};
    }
    int countNear(const math::Vector2D& p, const std::function<bool(int, int, int)>& match, int r = 8) const {
        auto [cx, cy] = onScreen(p);
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= 768 || y >= 320) continue;
                uint32_t c = pixel(x, y);
                n += match((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
            }
        return n;
    }
    static bool gold(int r, int g, int b) { return r > 220 && g > 200 && b < 120; }
    static bool orange(int r, int g, int b) { return r > 200 && g > 110 && g < 200 && b < 90; }

    // Holds right until `done` or the frames run out, hopping when stuck.
    int runRight(const std::function<bool()>& done, int maxFrames) {
        auto player = find("Player");
        down(RIDGE_KEY_RIGHT);
        double lastX = player->get_fastOrigin().x;
        int frames = 0;
        for (; frames < maxFrames && !done(); ++frames) {
            steps(1);
            pebbletest::clickAlertButton(*app->get_stage());  // the portal's alert leads on
            if (frames % 20 == 19) {
                bool stuck = player->get_fastOrigin().x - lastX < 10;
                lastX = player->get_fastOrigin().x;
                if (stuck) down(RIDGE_KEY_SPACE);
            }
            if (frames % 20 == 3) up(RIDGE_KEY_SPACE);
        }
        up(RIDGE_KEY_RIGHT);
        up(RIDGE_KEY_SPACE);
        return frames;
    }
};

TEST_F(Ridge, ThePortalLeadsToTheRidgeWhereCoinsBeetlesAndTheCameraWork) {
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 3u);
    auto quarry = world->levels[1], ridge = world->levels[2];
    world->set_level(quarry);
    for (int i = 0; i < 120 && !quarry->get_loaded(); ++i) steps(1);
    ASSERT_TRUE(quarry->get_loaded());
    steps(30);
    ASSERT_NE(find("Portal"), nullptr);

    // Through the portal.
    util::log::Capture cap;
    int frames = runRight([&] { return world->get_level() == ridge; }, 900);
    ASSERT_EQ(world->get_level(), ridge) << "after " << frames << " frames";
    for (int i = 0; i < 120 && !ridge->get_loaded(); ++i) steps(1);
    ASSERT_TRUE(ridge->get_loaded());
    EXPECT_TRUE(cap.contains("next level found: 'Ridge', changing..."));
    steps(20);
    auto player = find("Player");
    ASSERT_NE(player, nullptr);
    auto surface = ridge->renderSurface;
    ASSERT_NE(surface, nullptr);
    app->writeScreenshot("build/play_ridge_start.png");

    // At the start the view rests at the level's left edge; the coins shine.
    EXPECT_EQ(surface->scroll.x, 0);
    auto coins = all("Coin");
    ASSERT_EQ(coins.size(), 6u);
    std::sort(coins.begin(), coins.end(), [](auto& a, auto& b) { return a->displayPos.x < b->displayPos.x; });
    auto firstCoin = coins[0]->get_origin();
    EXPECT_GT(countNear(firstCoin, gold), 10);
    int coinsAtStart = int(coins.size());

    // Running right picks the coins up and the camera follows the player.
    auto coinSound = world->soundLib->get(assets::SoundLibrary::pathTo("coin.ogg", assets::SoundType::Legacy), false,
                                          assets::SoundType::Legacy);
    bool chimed = false, shot = false;
    double maxScroll = 0;
    frames = runRight(
        [&] {
            chimed |= coinSound->state == assets::SoundState::Playing;
            maxScroll = std::min(maxScroll, surface->scroll.x);
            if (!shot && player->get_fastOrigin().x > 900) shot = app->writeScreenshot("build/play_ridge_run.png");
            return player->get_fastOrigin().x > 1100;
        },
        900);
    ASSERT_GT(player->get_fastOrigin().x, 1100) << "after " << frames << " frames";
    steps(3);
    EXPECT_TRUE(chimed);
    EXPECT_TRUE(cap.contains("fetching sound:https://assets.pebblestorm.invalid/assets/sound/coin.ogg"));
    EXPECT_FALSE(cap.contains("native target missing sound asset"));
    auto left = all("Coin");
    EXPECT_EQ(int(left.size()), coinsAtStart - 6);  // every coin on the way is gone
    EXPECT_EQ(ridge->zombies.size(), 6u);
    EXPECT_EQ(countNear(firstCoin, gold), 0);

    // The view follows: the player stands near the middle of the view...
    auto p = player->get_fastOrigin();
    double viewLeft = -surface->scroll.x;
    EXPECT_LT(maxScroll, -500);
    EXPECT_NEAR(p.x - viewLeft, world->get_viewWidth() / 2, 40);
    EXPECT_GT(countNear(p, orange, 10), 20);
    // ... and the background layers follow at the parallax share.
    EXPECT_EQ(surface->parallax, 40);
    EXPECT_EQ(surface->bgScroll.x, surface->scroll.x);
    auto tiles = std::dynamic_pointer_cast<render::TileRenderSurface>(surface);
    ASSERT_NE(tiles, nullptr);
    auto farthest = std::dynamic_pointer_cast<display::TileContainer>(tiles->bgLayer->getTileAt(0));
    ASSERT_NE(farthest, nullptr);
    EXPECT_NEAR(farthest->x, surface->scroll.x * 0.4, 1e-9);  // 40 % of the camera's movement
    app->writeScreenshot("build/play_ridge_follow.png");

    // The nest has dropped its three beetles; they crawl left on the ground.
    steps(120);
    auto beetles = all("Beetle");
    ASSERT_EQ(beetles.size(), 3u);
    for (auto& b : beetles) {
        EXPECT_LT(b->get_id(), 0);
        EXPECT_LT(b->get_fastOrigin().x, 1616 - 40) << b->toString();  // crawled left
        EXPECT_GT(b->get_fastOrigin().y, 500) << b->toString();         // down on the ground
    }
    app->writeScreenshot("build/play_ridge_beetles.png");
    EXPECT_EQ(cap.count("Spawn class fixup SUCCESS!") + cap.count("no entity class to spawn"), 0u);
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_EQ(requestsSent(), 0u);
    (void)RIDGE_KEY_LEFT;
}

}  // namespace
