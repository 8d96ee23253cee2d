// The panels' class and object pickers over a small library and level: which
// classes and objects they offer, what they select, and what they read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Sprite.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "ui/UIState.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/Component.h"
#include "widgets/ListValue.h"

namespace {

using core::EntityClass;
using ui::nodeproperties::Pickers;

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = game::World::get_instance();
        world->library = std::make_shared<game::Library>();
        level = std::make_shared<game::Level>(5);
        world->currentLevel = level;
        hero = addClass(1, "hero", 1);
        apple = addClass(2, "Apple", 1);
        zebra = addClass(3, "zebra", 1);
        hudLower = addClass(4, "score", 2);
        hudUpper = addClass(5, "Timer", 2);
        sky = addClass(6, "sky", 0);
        place(hero, 11, "Bob", false);
        place(hero, 12, "alice", false);
        place(apple, 13, "Red", false);
        place(hudLower, 14, "Score Box", true);
        place(sky, 15, "Cloud", false);
    }
    void TearDown() override {
        for (auto& e : made) e->cleanup();
        made.clear();
        widgets::Component::resetQueue();
        game::World::resetInstance();
    }
    std::shared_ptr<EntityClass> addClass(int32_t id, const std::string& name, int layer) {
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), layer);
        cls->set_id(id);
        cls->set_name(name);
        world->library->insert(cls);
        return cls;
    }
    void place(const std::shared_ptr<EntityClass>& cls, int32_t id, const std::string& name, bool ui) {
        auto e = core::Entity::create(cls, 0, 0, cls->get_image()->clone(), level->id);
        e->set_id(id);
        e->name = name;
        e->key = "k" + std::to_string(id);
        // The background layer's objects are kept apart from both lists.
        if (cls == sky) level->bgEntities[e->key] = e;
        else (ui ? level->uiEntities : level->entities)[e->key] = e;
        made.push_back(e);
    }
    static std::string label(const widgets::ListValue& v) {
        auto record = v.record();
        const auto* l = record ? record->find("label") : nullptr;
        return l ? l->toText() : std::string();
    }
    static std::vector<std::string> labels(const Pickers::Picker& p) {
        std::vector<std::string> out;
        if (auto list = p->get_items())
            for (const auto& v : *list) out.push_back(label(v));
        return out;
    }

    std::shared_ptr<game::World> world;
    std::shared_ptr<game::Level> level;
    std::shared_ptr<EntityClass> hero, apple, zebra, hudLower, hudUpper, sky;
    std::vector<std::shared_ptr<core::Entity>> made;
    std::shared_ptr<display::Sprite> panel = std::make_shared<display::Sprite>();
};

TEST_F(PickersTest, ClassPickerListsGameClassesThenInterfaceClassesAndNeverBackground) {
    auto p = Pickers::classPicker(panel, -1, -1);
    EXPECT_EQ(labels(p), (std::vector<std::string>{"Apple", "hero", "zebra", "Timer", "score"}));
    EXPECT_TRUE(p->get_selectedItem().isNone());
    EXPECT_EQ(Pickers::selectedClassId(p), std::nullopt);

    auto any = Pickers::classPicker(panel, -1, 0, Pickers::ANY_TYPE);
    EXPECT_EQ(labels(any).front(), "Any Type");

    // Through an object's id; a background object is never found.
    auto byObject = Pickers::classPicker(panel, 13, -1);
    EXPECT_EQ(label(byObject->get_selectedItem()), "Apple");
    EXPECT_EQ(Pickers::selectedClassId(byObject), 2);
    EXPECT_TRUE(Pickers::classPicker(panel, 15, -1)->get_selectedItem().isNone());

    auto levelOnly = Pickers::classPicker(panel, -1, 1, "Select Type", true);
    auto names = labels(levelOnly);
    EXPECT_EQ(std::count(names.begin(), names.end(), "hero"), 1);  // two objects, listed once
    EXPECT_EQ(std::count(names.begin(), names.end(), "zebra"), 0);
    EXPECT_EQ(Pickers::selectedClassId(levelOnly), 1);
}

TEST_F(PickersTest, ObjectPickerFollowsItsClassPicker) {
    util::log::Capture cap;
    auto classes = Pickers::classPicker(panel, -1, 1);
    auto objects = Pickers::objectPicker(true, classes, 12);
    EXPECT_EQ(labels(objects), (std::vector<std::string>{"Any Object", "alice", "Bob"}));
    EXPECT_EQ(label(objects->get_selectedItem()), "alice");
    EXPECT_TRUE(objects->get_enabled());
    EXPECT_EQ(Pickers::selectedObjectId(objects), 12);
    EXPECT_FALSE(cap.contains("Error - object not found:"));

    // The user picks another class: the box's choice, then its "select".
    classes->set_selectedItem(classes->get_items()->front());
    display::Event select("select");
    classes->dispatchEvent(select);
    EXPECT_EQ(labels(objects), (std::vector<std::string>{"Any Object", "Red"}));
    EXPECT_EQ(label(objects->get_selectedItem()), "Any Object");
    EXPECT_EQ(Pickers::selectedObjectId(objects), 0);

    EXPECT_TRUE(cap.contains("Error - object not found:-1"));

    // Without "Any Object", nothing found leaves the picker disabled until the
    // user picks a class.
    auto strict = Pickers::objectPicker(false, classes, 99);
    EXPECT_TRUE(cap.contains("Error - object not found:99"));
    EXPECT_TRUE(cap.contains("Error - no object found, and ANY not available!"));
    EXPECT_TRUE(strict->get_selectedItem().isNone());
    EXPECT_EQ(Pickers::selectedObjectId(strict), std::nullopt);
    EXPECT_FALSE(strict->get_enabled());
    classes->dispatchEvent(select);
    EXPECT_TRUE(strict->get_enabled());
    EXPECT_TRUE(strict->get_selectedItem().isNone());
    EXPECT_EQ(labels(strict), (std::vector<std::string>{"Red"}));

    cap.clear();
    auto anyObject = Pickers::objectPicker(true, classes, 0);
    EXPECT_EQ(label(anyObject->get_selectedItem()), "Any Object");
    EXPECT_TRUE(anyObject->get_enabled());
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(PickersTest, FontChoicesStartWithTheFirstListAndHoldBoth) {
    const auto& fonts = util::UIState::fontPickerItems();
    EXPECT_EQ(fonts.size(), 89u);
    EXPECT_EQ(fonts.front(), "zombie");
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "oduda"), fonts.end());
}

}  // namespace
