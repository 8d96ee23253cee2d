// The editor pickers over a small library and level: which classes and
// objects they offer, what they select, and what their readers answer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ProgramState.h"
#include "app/UI.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Sprite.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/Component.h"

namespace {

using core::EntityClass;

// Builds a small world in the process-wide World instance, where the pickers look for classes and
// objects. Six classes lie on three layers, and five objects in level 5 use four of them; zebra
// and Timer have none, which gives the level-only list something to leave out.
class Pickers : public ::testing::Test {
protected:
    // Names mix capitals and small letters on purpose, so that the expected lists show how each
    // picker sorts.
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
    // The objects are cleaned up while their world and level still stand; only then does the reset
    // drop the world. The widget queue is emptied too, so nothing queued by a picker outlives the
    // test.
    void TearDown() override {
        for (auto& e : made) e->cleanup();
        made.clear();
        widgets::Component::resetQueue();
        pebbletest::resetProgramState();
    }
    // Layer 0 is the background, 1 the game and 2 the interface. The id and name are set before
    // the insert, so the library receives a finished class.
    std::shared_ptr<EntityClass> addClass(int32_t id, const std::string& name, int layer) {
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), layer);
        cls->set_id(id);
        cls->set_name(name);
        world->library->insert(cls);
        return cls;
    }
    // Object 11 gets the key k11. The ui flag picks the map and must agree with the layer of the
    // class, as nothing here checks it; sky ignores the flag.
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
    // A picker without a list reads as an empty vector, so a comparison fails plainly instead of
    // crashing.
    static std::vector<std::string> items(const util::UI::Picker& p) {
        std::vector<std::string> out;
        if (auto list = p->get_items())
            for (const auto& v : *list) out.push_back(v.toText());
        return out;
    }

    std::shared_ptr<game::World> world;
    std::shared_ptr<game::Level> level;
    std::shared_ptr<EntityClass> hero, apple, zebra, hudLower, hudUpper, sky;
    std::vector<std::shared_ptr<core::Entity>> made;
    std::shared_ptr<display::Sprite> panel = std::make_shared<display::Sprite>();
};

TEST_F(Pickers, ClassPickerListsGameClassesThenInterfaceClassesAndNeverBackground) {
    auto p = util::UI::buildEntityClassPicker(panel);
    // The two groups are sorted apart. Timer stands before score, as it does by character code; an
    // order ignoring case would turn them round.
    EXPECT_EQ(items(p), (std::vector<std::string>{"Apple", "hero", "zebra", "Timer", "score"}));
    EXPECT_TRUE(p->get_selectedItem().isNone());
    EXPECT_EQ(util::UI::extractSelectedClassId(p), 0);

    auto any = util::UI::buildEntityClassPicker(panel, -1, 0, "Any Type");
    EXPECT_EQ(items(any).front(), "Any Type");
    // Class id 0 stands for both no selection and the Any Type entry, so a caller can't tell them
    // apart by the id.
    EXPECT_EQ(util::UI::extractSelectedClassId(any), 0);

    // Through an object's id; a background object is never found.
    auto byObject = util::UI::buildEntityClassPicker(panel, 13);
    // Object 13 is Red, whose class is Apple with id 2.
    EXPECT_EQ(byObject->get_selectedItem().toText(), "Apple");
    EXPECT_EQ(util::UI::extractSelectedClassId(byObject), 2);
    EXPECT_TRUE(util::UI::buildEntityClassPicker(panel, 15)->get_selectedItem().isNone());

    // The third argument preselects by class id, here 1 for hero; the last one limits the list to
    // classes with objects in the level.
    auto levelOnly = util::UI::buildEntityClassPicker(panel, -1, 1, "Select Type", true);
    auto names = items(levelOnly);
    EXPECT_EQ(std::count(names.begin(), names.end(), "hero"), 1);  // two objects, listed once
    EXPECT_EQ(std::count(names.begin(), names.end(), "zebra"), 0);
    EXPECT_EQ(util::UI::extractSelectedClassId(levelOnly), 1);
}

TEST_F(Pickers, ObjectPickerFollowsItsClassPicker) {
    util::log::Capture cap;
    auto classes = util::UI::buildEntityClassPicker(panel, -1, 1);
    auto objects = util::UI::buildEntityPicker(true, classes, 12);
    // Objects sort without regard to case, unlike the interface classes above: by character code
    // Bob would come before alice.
    EXPECT_EQ(items(objects), (std::vector<std::string>{"Any Object", "alice", "Bob"}));
    EXPECT_EQ(objects->get_selectedItem().toText(), "alice");
    EXPECT_TRUE(objects->get_enabled());
    EXPECT_EQ(util::UI::extractSelectedEntityId(objects), 12);
    // Alice is an object of class 1. Asked for class 2, the reader finds the name but not the
    // class, logs that and answers 0.
    EXPECT_EQ(util::UI::extractSelectedEntityId(objects, 2), 0);
    EXPECT_TRUE(cap.contains("Names match, but classes DON'T! ..."));
    EXPECT_FALSE(cap.contains("Error - object not found:"));

    // The user picks another class: the box's choice, then its "select".
    classes->set_selectedItem(widgets::ListValue("Apple"));
    display::Event select("select");
    classes->dispatchEvent(select);
    // The new list doesn't keep the earlier choice: the lookup runs with -1, finds nothing, and
    // falls back to Any Object, which reads as id 0.
    EXPECT_EQ(items(objects), (std::vector<std::string>{"Any Object", "Red"}));
    EXPECT_EQ(objects->get_selectedItem().toText(), "Any Object");
    EXPECT_TRUE(cap.contains("Error - object not found:-1"));
    EXPECT_EQ(util::UI::extractSelectedEntityId(objects), 0);

    // No object has id 99, and with false there is no Any Object entry to fall back on, so the
    // picker ends up disabled with nothing selected.
    auto strict = util::UI::buildEntityPicker(false, classes, 99);
    EXPECT_TRUE(cap.contains("Error - no object found, and ANY not available!"));
    EXPECT_TRUE(strict->get_selectedItem().isNone());
    EXPECT_FALSE(strict->get_enabled());
}

TEST_F(Pickers, FontPickerSelectsTheGivenFont) {
    auto none = util::UI::buildFontPicker(panel, std::nullopt);
    EXPECT_EQ(items(none).size(), 89u);
    EXPECT_EQ(items(none).front(), "zombie");
    EXPECT_TRUE(none->get_selectedItem().isNone());
    auto chosen = util::UI::buildFontPicker(panel, std::string("oduda"));
    EXPECT_EQ(chosen->get_selectedItem().toText(), "oduda");
}

}  // namespace
