/*
 * Checks how a user id becomes an asset folder, and that settings are neither kept nor leaked to
 * the log.
 */
#include "model/User.h"

#include <gtest/gtest.h>

#include "util/Log.h"

namespace {

TEST(User, AssetKeyAndPath) {
    // The key is the first two characters of the id, with a 1 put before a single digit, so 0 and
    // 10 share a key.
    struct Case {
        int32_t id;
        const char* key;
    } cases[] = {{0, "10"}, {9, "19"}, {10, "10"}, {123, "12"}, {-5, "-5"}, {12345, "12"}};
    for (const auto& c : cases) EXPECT_EQ(model::User::assetKey(c.id), c.key) << c.id;
    EXPECT_EQ(model::User::assetPath(123, 45), "/assets/users/12/user_123/game_45/");
}

TEST(User, SettingsAreNotStored) {
    util::log::Capture cap;
    EXPECT_FALSE(model::User::writeSetting("k", "hunter2"));
    EXPECT_FALSE(model::User::readSetting("k").has_value());
    EXPECT_TRUE(cap.contains("write setting:k"));
    // The key may be logged, the value never.
    for (const auto& l : cap.lines()) EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
}

}  // namespace
