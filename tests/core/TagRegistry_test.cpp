#include "util/TagRegistry.h"

#include <gtest/gtest.h>

#include "util/Log.h"

namespace {

using Names = util::TagRegistry::Names;

class TagRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { util::TagRegistry::resetInstance(); }
    void TearDown() override { util::TagRegistry::resetInstance(); }
};

TEST_F(TagRegistryTest, FindNewNameCountsTheDashNumber) {
    struct Case {
        const char* name;
        Names taken;
        const char* expected;
    };
    const Case cases[] = {
        {"Box", {{"Box", true}}, "Box-2"},
        {"Box", {{"Box", true}, {"Box-2", true}}, "Box-3"},
        {"Box-9", {{"Box-9", true}}, "Box-10"},
        {"Tank-3 copy", {{"Tank-3 copy", true}}, "Tank-4 copy"},
        {"A-1-B-1", {{"A-1-B-1", true}}, "A-2-B-2"},
        {"Car5-5", {{"Car5-5", true}}, "Car6-6"},
        {"Box 2", {{"Box 2", true}}, "Box 2-2"},
        {"Box-007", {{"Box-007", true}}, "Box-008"},
        {"Box-09", {{"Box-09", true}}, "Box-010"},
        {"Free", {{"Box", true}}, "Free"},
        // Past 32 bits the number is still counted, so the search ends.
        {"Box-99999999999", {{"Box-99999999999", true}}, "Box-100000000000"},
        {"Box-18446744073709551616", {{"Box-18446744073709551616", true}}, "Box-18446744073709551617"},
    };
    auto registry = util::TagRegistry::get_instance();
    for (const auto& c : cases) EXPECT_EQ(registry->findNewName(c.name, c.taken), c.expected) << c.name;
}

TEST_F(TagRegistryTest, FindNewNameLogsOnlyWhenTheNameIsTaken) {
    auto registry = util::TagRegistry::get_instance();
    util::log::Capture cap;
    EXPECT_EQ(registry->findNewName("Box", {}), "Box");
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(registry->findNewName("Box", {{"Box", true}}), "Box-2");
    EXPECT_TRUE(cap.contains("Duplicate name 'Box' found, fixing.."));
    EXPECT_TRUE(cap.contains("no match found, new name:Box-2"));
    EXPECT_TRUE(cap.contains("Trying:Box-2"));
}

TEST_F(TagRegistryTest, FindNewNameReadsOnlyTheMapItIsGiven) {
    auto registry = util::TagRegistry::get_instance();
    registry->registerClass("Box");
    EXPECT_EQ(registry->findNewName("Box", {}), "Box");
    EXPECT_EQ(registry->findNewName("Box", registry->eClasses), "Box-2");
}

TEST_F(TagRegistryTest, ClassNamesRegisterAndUnregister) {
    auto registry = util::TagRegistry::get_instance();
    EXPECT_FALSE(registry->isClassRegistered("Player"));
    registry->registerClass("Player");
    EXPECT_TRUE(registry->isClassRegistered("Player"));
    EXPECT_FALSE(registry->isClassRegistered("player"));  // letter case counts
    registry->unregisterClass("Player");
    registry->unregisterClass("Never");
    EXPECT_FALSE(registry->isClassRegistered("Player"));
}

TEST_F(TagRegistryTest, AnimationNamesAreKeptPerClass) {
    auto registry = util::TagRegistry::get_instance();
    EXPECT_FALSE(registry->isAnimationRegistered(9, "Walk"));
    registry->unregisterAnimation(9, "Walk");
    EXPECT_EQ(registry->animations.count(9), 0u);  // asking creates nothing

    registry->registerAnimation(5, "Walk");
    EXPECT_TRUE(registry->isAnimationRegistered(5, "Walk"));
    EXPECT_FALSE(registry->isAnimationRegistered(6, "Walk"));
    registry->unregisterAnimation(5, "Walk");
    EXPECT_FALSE(registry->isAnimationRegistered(5, "Walk"));
}

TEST_F(TagRegistryTest, DumpTagsListsEveryName) {
    auto registry = util::TagRegistry::get_instance();
    util::log::Capture cap;
    registry->dumpTags({{"A", true}, {"B", true}});
    ASSERT_EQ(cap.lines().size(), 3u);
    EXPECT_TRUE(cap.contains("-- DUMP TAGS --"));
    EXPECT_TRUE(cap.contains("tag:A"));
    EXPECT_TRUE(cap.contains("tag:B"));
}

}  // namespace
