/*
 * Checks how a permission reply becomes the rights to play, edit and save. All of this state is
 * static: `handlePerms` stores the level from the reply, marks the rights as initialized and runs
 * the waiting callback, and the getters compare against the stored level. Each test therefore
 * starts and ends with a reset, which also covers the mode and the world that the last test uses.
 */
#include <gtest/gtest.h>

#include "appstate/BuilderState.h"
#include "core/Perms.h"
#include "game/World.h"
#include "ui/Growl.h"
#include "util/Log.h"

namespace {

using Json = nlohmann::ordered_json;

class PermsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        core::Perms::reset();
        BuilderState::mode = BuilderState::PLAY_MODE;
        game::World::resetInstance();
    }
};

TEST_F(PermsTest, InitAsksNothingAndLeavesEveryRightWithheld) {
    util::log::Capture cap;
    int called = 0;
    core::Perms::init([&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(cap.contains("No need to check perms on mobile"));
    EXPECT_FALSE(core::Perms::get_canSave());
    EXPECT_FALSE(core::Perms::get_canEdit());
    EXPECT_FALSE(core::Perms::get_canPlay());
    // The starting value lies below level 0, so every right is withheld until a reply arrives.
    EXPECT_EQ(core::Perms::perms, -1);
}

TEST_F(PermsTest, LevelsGrantRightsInOrder) {
    struct Case {
        const char* reply;
        bool play, edit, save;
    };
    // Level 1 allows playing, 2 editing and 3 or more saving, each including the ones before. 2.9
    // is cut to 2 and true counts as 1. Text or a missing value grants nothing, yet still counts
    // as an answer.
    for (const Case& c : {Case{R"({"perms":0})", false, false, false}, Case{R"({"perms":1})", true, false, false},
                          Case{R"({"perms":2.9})", true, true, false}, Case{R"({"perms":3})", true, true, true},
                          Case{R"({"perms":7})", true, true, true}, Case{R"({"perms":true})", true, false, false},
                          Case{R"({"perms":"3"})", false, false, false}, Case{R"({})", false, false, false}}) {
        Json reply = Json::parse(c.reply);
        core::Perms::handlePerms(&reply);
        EXPECT_TRUE(core::Perms::initialized) << c.reply;
        EXPECT_EQ(core::Perms::get_canPlay(), c.play) << c.reply;
        EXPECT_EQ(core::Perms::get_canEdit(), c.edit) << c.reply;
        EXPECT_EQ(core::Perms::get_canSave(), c.save) << c.reply;
    }
}

TEST_F(PermsTest, ReplyWithoutDataChangesNothing) {
    int called = 0;
    core::Perms::initCallback = [&] { ++called; };
    // Neither a null pointer nor a JSON null may use up the callback, which has to wait for the
    // first real reply.
    core::Perms::handlePerms(nullptr);
    Json null;
    core::Perms::handlePerms(&null);
    EXPECT_FALSE(core::Perms::initialized);
    EXPECT_EQ(called, 0);
    Json reply = {{"perms", 3}};
    util::log::Capture cap;
    core::Perms::handlePerms(&reply);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(cap.contains("perms initialized:3"));
}

TEST_F(PermsTest, RefusedSaveInEditModeFlashesTheNotification) {
    auto& flashes = game::World::get_instance()->growl->flashes;
    Json reply = {{"perms", 2}};
    core::Perms::handlePerms(&reply);
    util::log::Capture cap;
    EXPECT_FALSE(core::Perms::get_canSave());
    EXPECT_EQ(flashes, 0);
    // Reading the right to save has a side effect in build mode: a refusal flashes and logs. In
    // play mode the same refusal is silent, so the log holds one line for two calls.
    BuilderState::mode = BuilderState::BUILD_MODE;
    EXPECT_FALSE(core::Perms::get_canSave());
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(cap.count("Cannot save, no permission"), 1u);
}

}  // namespace
