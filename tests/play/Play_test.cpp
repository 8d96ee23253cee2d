// Plays the packaged game the way a person does: arrow keys and Space through
// the stage, frames stepped headless, then looks at where the player is, what
// it shows and which level runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/HudProbe.h"
#include "app/ProgramFixture.h"
#include "assets/Animation.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/ColorTransform.h"
#include "display/Stage.h"
#include "display/Tile.h"
#include "logic/triggers/KeyHandler.h"

namespace {

constexpr uint32_t KEY_SHIFT = 16, KEY_LEFT = 37, PLAY_KEY_RIGHT = 39, PLAY_KEY_SPACE = 32;

class Play : public pebbletest::Program {
protected:

    // Starts the game and finds its player.
    void start() {
        launch();
        ASSERT_TRUE(playing());
        ASSERT_TRUE(routerInstalled());
        player = find("Player");
        ASSERT_NE(player, nullptr);
        steps(30);  // settle on the ground
    }

    // Whether start-up put the keyboard router on the stage: the router notes Shift.
    bool routerInstalled() {
        down(KEY_SHIFT);
        bool noted = ui::KeyHandler::shiftDown;
        up(KEY_SHIFT);
        return noted;
    }

    std::shared_ptr<core::Entity> find(const std::string& className) const {
        auto level = game::World::get_instance()->get_level();
        if (!level) return nullptr;
        for (const auto& [key, entity] : level->entities)
            if (entity->entityClass && entity->entityClass->get_name() == std::optional<std::string>(className))
                return entity;
        return nullptr;
    }

    void down(uint32_t key) { app->get_stage()->handleKeyDown(key, 0); }
    void up(uint32_t key) { app->get_stage()->handleKeyUp(key, 0); }
    math::Vector2D where() const { return player->get_fastOrigin(); }
    std::string animation() const {
        auto image = player->get_image();
        return image && image->currentAnimation ? image->currentAnimation->get_name() : std::string();
    }

    // Where a level point lands in the stage's frame: the world is drawn
    // letterboxed, scaled and shifted.
    std::pair<int, int> onScreen(const math::Vector2D& p) const {
        auto world = game::World::get_instance();
        return {int(std::lround(world->get_x() + p.x * world->get_scaleX())),
                int(std::lround(world->get_y() + p.y * world->get_scaleY()))};
    }
    // Pixels of the player's orange body within `r` frame pixels of a level point.
    int orangeNear(const math::Vector2D& p, int r = 10) const {
        auto [cx, cy] = onScreen(p);
        int count = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= 768 || y >= 320) continue;
                uint32_t c = pixel(x, y);
                int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
                count += red > 200 && green > 110 && green < 200 && blue < 90;
            }
        return count;
    }

    std::shared_ptr<core::Entity> player;
};

TEST_F(Play, RightRunsJumpLeapsAndThePlayerLandsAgain) {
    start();
    auto standing = where();
    EXPECT_EQ(animation(), "Idle");
    EXPECT_GT(orangeNear(standing), 20);

    down(PLAY_KEY_RIGHT);
    steps(40);
    auto ran = where();
    EXPECT_GT(ran.x - standing.x, 60);
    EXPECT_NEAR(ran.y, standing.y, 2);  // on the ground all along
    EXPECT_EQ(animation(), "walk");
    EXPECT_FALSE(player->get_image()->reversed);
    EXPECT_GT(orangeNear(ran), 20);
    EXPECT_EQ(orangeNear(standing, 4), 0);  // gone from where it stood

    // Held for a few frames: a press and release between two game frames is
    // only a release.
    down(PLAY_KEY_SPACE);
    steps(4);
    up(PLAY_KEY_SPACE);
    double top = ran.y;
    int airborne = 0;
    for (int i = 0; i < 90; ++i) {
        steps(1);
        top = std::min(top, where().y);
        airborne += where().y < ran.y - 4;
        if (i == 3) {
            EXPECT_EQ(animation(), "jump");
        }
    }
    EXPECT_LT(top, ran.y - 40);  // left the ground
    EXPECT_GT(airborne, 5);
    auto landed = where();
    EXPECT_NEAR(landed.y, ran.y, 2);  // and came down on it again
    EXPECT_GT(landed.x, ran.x);       // still running right
    EXPECT_EQ(animation(), "walk");   // the landing ended the jump
    EXPECT_GT(orangeNear(landed), 20);

    up(PLAY_KEY_RIGHT);
    steps(20);
    auto stopped = where();
    steps(20);
    EXPECT_NEAR(where().x, stopped.x, 2);
    EXPECT_EQ(animation(), "Idle");

    down(KEY_LEFT);
    steps(10);
    EXPECT_LT(where().x, stopped.x - 10);
    EXPECT_TRUE(player->get_image()->reversed);  // faces the way it runs
    up(KEY_LEFT);
    steps(2);
}

TEST_F(Play, ThePlayerReachingTheGoalLoadsTheQuarry) {
    start();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    auto meadow = world->levels[0], quarry = world->levels[1];
    ASSERT_EQ(world->get_level()->id, meadow->id);
    ASSERT_NE(find("Goal"), nullptr);

    util::log::Capture cap;
    down(PLAY_KEY_RIGHT);
    int frames = 0;
    double lastX = where().x;
    // Pebbles the player bumps into turn red: green and blue all but gone.
    int blushed = 0;
    bool shot = false;
    auto countBlushed = [&] {
        int n = 0;
        for (const auto& [key, e] : meadow->entities)
            if (e->entityClass && e->entityClass->get_name() == std::optional<std::string>("Pebble") && e->tile &&
                e->tile->colorTransform && e->tile->colorTransform->greenMultiplier < 0.05 &&
                e->tile->colorTransform->blueMultiplier < 0.05 && e->tile->colorTransform->redMultiplier == 1)
                ++n;
        return n;
    };
    for (; frames < 900 && world->get_level() == meadow; ++frames) {
        steps(1);
        // The goal ends the level with an alert; its button leads on.
        pebbletest::clickAlertButton(*app->get_stage());
        if (world->get_level() == meadow) blushed = std::max(blushed, countBlushed());
        if (!shot && where().x > 640) shot = app->writeScreenshot("build/play_meadow.png");
        // Hop over whatever stops the run.
        if (frames % 20 == 19) {
            bool stuck = where().x - lastX < 10;
            lastX = where().x;
            if (stuck) down(PLAY_KEY_SPACE);
        }
        if (frames % 20 == 3) up(PLAY_KEY_SPACE);
    }
    up(PLAY_KEY_RIGHT);
    EXPECT_GT(blushed, 0);
    ASSERT_EQ(world->get_level()->id, quarry->id) << "after " << frames << " frames the player is at " << where().x;
    for (int i = 0; i < 120 && !quarry->get_loaded(); ++i) steps(1);
    EXPECT_TRUE(quarry->get_loaded());
    EXPECT_TRUE(cap.contains("next level found: 'Quarry', changing..."));
    EXPECT_EQ(quarry->entities.count(player->key), 1u);  // the player comes along
    steps(30);
    // ... and starts again at its spawn cell, on the quarry's higher ground.
    EXPECT_NEAR(where().x, 3 * 32 + 16, 2);
    EXPECT_NEAR(where().y, 17 * 32 - 16, 3);
    EXPECT_GT(orangeNear(where()), 20);
    EXPECT_EQ(pixel(170, 120), 0xFFF0CFA0u);  // the quarry's dusty sky
    app->writeScreenshot("build/play_quarry.png");
    EXPECT_EQ(find("Goal"), nullptr);
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_EQ(requestsSent(), 0u);
}

}  // namespace
