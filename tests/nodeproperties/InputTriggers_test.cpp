/*
 * Drives the keyboard, controller, collision and proximity panels with simulated clicks, typing
 * and keys, and checks what reaches the node and when. A panel test makes a node, opens it in a
 * host, works the widgets and then reads the node. Key, button and shape choices reach it at once,
 * while collision settings and the proximity distance wait for the host to close, which is the
 * commit. The fixtures build on each other: one adds key events, the next a library with two
 * classes and four placed objects for the pickers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelFixture.h"
#include "core/Entity.h"
#include "display/BitmapData.h"
#include "display/Keyboard.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/triggers/Collision.h"
#include "logic/triggers/Controller.h"
#include "logic/triggers/Keyboard.h"
#include "logic/triggers/ProximityNape.h"
#include "appstate/Grid.h"
#include "ui/nodeproperties/CollisionProperties.h"
#include "ui/nodeproperties/ControllerProperties.h"
#include "ui/nodeproperties/KeyboardProperties.h"
#include "ui/nodeproperties/Pickers.h"
#include "ui/nodeproperties/ProximityProperties.h"
#include "widgets/AssetLoader.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "util/Log.h"

namespace paneltest {
namespace {

using namespace ui::nodeproperties;
using logic::triggers::Keyboard;

class InputPanels : public PanelTest {
protected:
    // Keys go to the stage and not to a widget, so a panel reacts to them only while it is
    // listening there.
    void press(uint32_t key) { hs->stage().handleKeyDown(key, 0); }
    void release(uint32_t key) { hs->stage().handleKeyUp(key, 0); }
};

// A code without a name of its own falls back to the character with that number: 112 gives "p",
// and 233 gives an accented e as two UTF-8 bytes. Both 0 and the negative -7 give an empty text,
// while -1 is the one negative code with a name.
TEST(KeyNames, NamesOfTheKeyTable) {
    struct Case {
        int32_t code;
        const char* name;
    } cases[] = {{-1, "Any"},    {0, ""},      {8, "Backspace"}, {19, "Pause/Break"}, {20, "CapsLock"},
                 {32, "Spacebar"}, {33, "PageUp"}, {145, "ScrLk"}, {186, ";"},          {192, "`"},
                 {220, "\\"},    {222, "\""},  {65, "A"},        {48, "0"},            {112, "p"},
                 {233, "\xC3\xA9"}, {-7, ""}};
    for (const auto& c : cases) EXPECT_EQ(KeyboardProperties::codeToString(c.code), c.name) << c.code;
    // The display layer's function has a narrower table than the panel's: 18 comes back as the raw
    // character 0x12 and not as a word.
    EXPECT_EQ(display::Keyboard::codeToString(18), std::string(1, '\x12'));
}

// The modifier is part of the label but not of the stored code: Ctrl with 65 shows "Ctrl + A" and
// stores plain 65. A modifier pressed alone counts as a key too, so its name appears twice, as in
// "Shift + Shift" with 16 stored.
TEST_F(InputPanels, KeyboardLearnsTheNextKeyWithItsModifierInTheTextOnly) {
    struct Case {
        bool ctrl, alt, shift;
        uint32_t key;
        const char* label;
        int32_t stored;
    } cases[] = {
        {false, false, false, 65, "Current key:A", 65},
        {false, false, true, 16, "Current key:Shift + Shift", 16},
        {true, false, false, 17, "Current key:Ctrl + Control", 17},
        {true, false, true, 65, "Current key:Ctrl + A", 65},
        {false, true, false, 66, "Current key:Alt + B", 66},
    };
    for (const auto& c : cases) {
        auto key = make<Keyboard>(Keyboard::PATH);
        auto host = open(key);
        auto panel = panelOf<KeyboardProperties>(*host);
        // The click starts the wait for a key. The button stays disabled until one arrives, so a
        // second wait cannot be started over the first.
        clickOn(panel->button);
        EXPECT_FALSE(panel->button->get_enabled());
        EXPECT_EQ(panel->label->get_text(), "Press any key...");
        // The window layer reports the modifiers held, the key's own included.
        hs->stage().setModifiers(c.ctrl, c.alt, c.shift);
        press(c.key);
        // The modifiers are cleared before the label is read, so the label must have taken them in
        // during the key press itself.
        hs->stage().setModifiers(false, false, false);
        EXPECT_EQ(panel->label->get_text(), c.label);
        EXPECT_EQ(key->get_keyCode(), c.stored);
        // The node's own status text uses the same key names but leaves the modifier out: for Ctrl
        // with 65 it is just "A".
        EXPECT_EQ(key->statusText(), KeyboardProperties::codeToString(c.stored));
        EXPECT_TRUE(panel->button->get_enabled());
        // One key per click: the next press changes nothing.
        press(90);
        EXPECT_EQ(key->get_keyCode(), c.stored);
        release(c.key);
        release(90);
        host->close();
    }
}

// Closing the panel counts as giving up the wait. The 66 pressed afterwards must not replace the
// stored 65, and the node must not be reported as changed.
TEST_F(InputPanels, KeyboardWaitEndsWhenThePanelClosesAndTheKeyStays) {
    auto key = make<Keyboard>(Keyboard::PATH);
    key->set_keyCode(65);
    auto host = open(key);
    auto panel = panelOf<KeyboardProperties>(*host);
    clickOn(panel->button);
    host->close();
    EXPECT_FALSE(panel->isWaiting());
    press(66);
    EXPECT_EQ(key->get_keyCode(), 65);
    EXPECT_FALSE(host->changed);
    // Deleting the node with a wait pending: the panel and node go, a key does nothing.
    auto other = make<Keyboard>(Keyboard::PATH);
    auto second = open(other);
    clickOn(panelOf<KeyboardProperties>(*second)->button);
    second->remove();
    second.reset();
    // Nothing is checked after this press: the test holds if the key finds no listener left over
    // from the removed panel.
    press(67);
}

// "Any key" is a toggle between -1 and 0. Switching it off does not bring back an earlier key, and
// since the name of 0 is empty, the label ends after "Current key: ".
TEST_F(InputPanels, KeyboardAnyKeyAndRepeating) {
    auto key = make<Keyboard>(Keyboard::PATH);
    auto host = open(key);
    auto panel = panelOf<KeyboardProperties>(*host);
    EXPECT_EQ(panel->label->get_text(), "Current key:");
    // The delay can be edited only while repeating is on, so it starts disabled and the tick on
    // repeats opens it.
    EXPECT_FALSE(panel->delay->get_enabled());
    clickOn(panel->anyKey);
    EXPECT_EQ(key->get_keyCode(), -1);
    EXPECT_EQ(panel->label->get_text(), "Current key: Any");
    clickOn(panel->anyKey);
    EXPECT_EQ(key->get_keyCode(), 0);
    EXPECT_EQ(panel->label->get_text(), "Current key: ");
    clickOn(panel->repeats);
    EXPECT_TRUE(key->repeats);
    EXPECT_TRUE(panel->delay->get_enabled());
    // The fraction is cut off and not rounded, so 7.6 gives 7, and the node's tick counter is set
    // along with the delay.
    typeInto(panel->delay, "7.6");
    EXPECT_EQ(key->delay, 7);
    EXPECT_EQ(key->ticks, 7);
    // A number the stepper does not accept is dropped and not clamped: after 150 the delay is
    // still 7.
    typeInto(panel->delay, "150");
    EXPECT_EQ(key->delay, 7);
}

// Repeating makes sense for ids that act as buttons. Id 3 is a stick axis, so the check box starts
// disabled; 6 and 20 enable it, and 21 and 5 disable it again.
TEST_F(InputPanels, ControllerOffersRepeatingForButtonsOnly) {
    auto pad = make<logic::triggers::Controller>(logic::triggers::Controller::PATH);
    pad->set_buttonId(3);
    auto host = open(pad);
    auto panel = panelOf<ControllerProperties>(*host);
    EXPECT_FALSE(panel->repeat->get_enabled());
    EXPECT_EQ(PropertyLayout::shownItem(*panel->buttonPicker), "Right Stick Y");
    struct Case {
        const char* item;
        int32_t id;
        bool repeatOffered;
    } cases[] = {{"A Button", 6, true}, {"Connected", 21, false}, {"D-Pad Right", 20, true}, {"Right Trigger", 5, false}};
    // The rows run in one open panel, alternating between ids with and without repeating, so the
    // check box has to switch in both directions.
    for (const auto& c : cases) {
        pick(panel->buttonPicker, c.item);
        EXPECT_EQ(pad->get_buttonId(), c.id) << c.item;
        EXPECT_EQ(panel->repeat->get_enabled(), c.repeatOffered) << c.item;
        if (!c.repeatOffered) EXPECT_FALSE(panel->repeat->get_selected()) << c.item;
    }
    // Controller ids start at 1, so typing 0 leaves the node at 1. A valid id also renames the
    // node, as "Controller 2" shows.
    typeInto(panel->controllerId, "0");
    EXPECT_EQ(pad->get_controllerId(), 1);
    typeInto(panel->controllerId, "2");
    EXPECT_EQ(pad->get_controllerId(), 2);
    EXPECT_EQ(pad->name, "Controller 2");
}

// On a node the editor shows, every pick of an id without an "up" port writes
// the port line, also from one stick to another, where no port goes; a node
// read from a record, which nothing shows, writes none as its ports shrink.
TEST_F(InputPanels, ControllerLogsEveryPickOfAnIdWithoutAnUpPort) {
    // The node atlas as after the editor's first drawing: a node is drawn at once.
    util::AssetLoader::cachedUrls[logic::Node::TILEMAP_PATH] = true;
    // With both the url and the atlas marked as cached, the node can be drawn without loading a
    // picture.
    util::AssetLoader::cachedAssets[logic::Node::ATLAS_TAG] = std::make_shared<display::BitmapData>(256, 256, true, 0);
    auto pad = make<logic::triggers::Controller>(logic::triggers::Controller::PATH);
    pad->set_buttonId(3);
    pad->addToWorkbench(false);
    pad->makeRenderable();
    // The log line depends on the node being shown, so the test stops here if it is not; the
    // counts below would mean nothing.
    ASSERT_TRUE(pad->get_renderable());
    auto host = open(pad);
    auto panel = panelOf<ControllerProperties>(*host);
    struct Case {
        const char* item;
        size_t lines;
        size_t outputs;
    } cases[] = {{"Left Stick X", 1, 1}, {"Right Trigger", 1, 1}, {"A Button", 0, 2},
                 {"Connected", 1, 1},    {"D-Pad Up", 0, 2},      {"Left Stick Y", 1, 1}};
    for (const auto& c : cases) {
        // A new capture for each pick keeps the counts apart. "Left Stick X" to "Right Trigger"
        // stays at one output and still logs a line, while "A Button" grows to two outputs and
        // logs none.
        util::log::Capture cap;
        pick(panel->buttonPicker, c.item);
        EXPECT_EQ(cap.count(">> Controller POP OUTPUT"), c.lines) << c.item;
        EXPECT_EQ(pad->outputs.size(), c.outputs) << c.item;
    }
    util::log::Capture cap;
    // The record claims two outputs for an id that has one. The loaded node drops the extra port,
    // and does so without the log line.
    auto loaded = makeWith(logic::triggers::Controller::PATH, {{"buttonId", 1}, {"outputCount", 2}});
    EXPECT_EQ(loaded->outputs.size(), 1u);
    EXPECT_FALSE(cap.contains(">> Controller POP OUTPUT"));
}

// Adds what the object pickers need: a world library holding the classes, and objects placed in
// the level under names that clash or are empty.
class TargetPanels : public InputPanels {
protected:
    void SetUp() override {
        // The base set-up has to come first, because cls, classes and level are used right after
        // it.
        InputPanels::SetUp();
        auto library = std::make_shared<game::Library>();
        game::World::get_instance()->library = library;
        crate = cls;
        bat = makeClass(102, "Bat");
        // The loop takes what classes holds at this moment, so a class made later in a test is not
        // put into the library by it.
        for (const auto& c : classes) library->insert(c);
        // Two objects named "twin" in one class, one in another, and one without a name.
        first = placeIn(crate, 11, "twin");
        second = placeIn(crate, 12, "twin");
        placeIn(bat, 13, "twin");
        unnamed = placeIn(crate, 14, "");
    }
    std::shared_ptr<core::Entity> placeIn(const std::shared_ptr<core::EntityClass>& c, int32_t id,
                                          const std::string& name) {
        auto e = place(c, id, name);
        // The object is filed under its own key, so placing another with the same key would
        // replace it in the level.
        level->entities[e->key] = e;
        return e;
    }
    std::shared_ptr<core::EntityClass> crate, bat;
    std::shared_ptr<core::Entity> first, second, unnamed;
};

// Labels cannot identify an object here, since two rows read "twin". The picker has to carry the
// id: a stored 12 must come back as 12 and not as 11, the other object of that name.
TEST_F(TargetPanels, ObjectPickersTellApartUnnamedObjectsAndNamesakes) {
    struct Case {
        int32_t stored;
        int32_t pick;  // the object to choose (0 is "Any Object"); -1 leaves the picker alone
        int32_t expected;
    } cases[] = {{12, -1, 12}, {14, -1, 14}, {0, 12, 12}, {11, 14, 14}, {12, 11, 11}, {12, 0, 0}};
    for (const auto& c : cases) {
        auto collision = make<logic::triggers::Collision>(logic::triggers::Collision::PATH);
        collision->set_targetClassId(crate->get_id());
        collision->set_targetEntityId(c.stored);
        auto host = open(collision);
        auto panel = panelOf<CollisionProperties>(*host);
        auto items = panel->entityPicker->get_items();
        ASSERT_EQ(items->size(), 4u);  // Any Object, no name, twin, twin (case-blind order)
        EXPECT_EQ((*items)[0].displayText(), "Any Object");
        EXPECT_EQ((*items)[1].displayText(), "no name");
        EXPECT_EQ((*items)[2].displayText(), "twin");
        EXPECT_EQ((*items)[3].displayText(), "twin");
        EXPECT_EQ(Pickers::selectedObjectId(panel->entityPicker), c.stored);
        // Zero is a real choice, "Any Object", so only -1 skips the picking.
        if (c.pick >= 0) {
            clickOn(panel->entityPicker->get_labelButton());
            frame();
            // Rows are found by the id in their record, the one thing that separates 11 from 12.
            // "Any Object" has id 0 and goes through the same search.
            for (size_t row = 0; row < items->size(); ++row)
                if ((*items)[row].record()->find("id")->number() == c.pick)
                    panel->entityPicker->set_selectedIndex(static_cast<int32_t>(row));
        }
        host->close();
        // The node is read after closing, when the panel has committed its choice; for the rows
        // with -1, this shows that an untouched picker writes back the same object.
        EXPECT_EQ(collision->get_targetEntityId(), c.expected) << c.stored << " pick " << c.pick;
        EXPECT_EQ(collision->get_targetClassId(), crate->get_id());
    }
}

// Choosing a class refills the objects with none to select: the missing id
// (-1) is logged and "Any Object" taken, and the node follows at commit.
TEST_F(TargetPanels, PickingAClassOffersItsObjectsWithAnyObjectChosen) {
    auto collision = make<logic::triggers::Collision>(logic::triggers::Collision::PATH);
    collision->set_targetClassId(crate->get_id());
    collision->set_targetEntityId(12);
    auto host = open(collision);
    auto panel = panelOf<CollisionProperties>(*host);
    EXPECT_EQ(Pickers::selectedObjectId(panel->entityPicker), 12);
    EXPECT_TRUE(panel->entityPicker->get_enabled());
    // Object 12 exists in the crate class, so opening logs no error. This makes sure that the line
    // found further down comes from the class change.
    EXPECT_FALSE(log->contains("Error - object not found:"));
    pick(panel->entityClassPicker, "Bat");
    auto items = panel->entityPicker->get_items();
    // The Bat class has one object, so the list is that object plus "Any Object"; the crate's rows
    // must be gone.
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1].displayText(), "twin");
    EXPECT_EQ(panel->entityPicker->get_selectedItem().displayText(), "Any Object");
    EXPECT_TRUE(panel->entityPicker->get_enabled());
    EXPECT_TRUE(log->contains("Error - object not found:-1"));
    EXPECT_FALSE(log->contains("ANY not available"));
    host->close();
    EXPECT_EQ(collision->get_targetClassId(), bat->get_id());
    EXPECT_EQ(collision->get_targetEntityId(), 0);
}

// The four sides are bits of one number: top 1, bottom 2, left 4, right 8. Starting at 15,
// unticking left and right takes off 12 and leaves 3; starting at 5, unticking top leaves 4.
TEST_F(TargetPanels, CollisionWritesSidesAndDelayOnlyAtCommit) {
    struct Case {
        int32_t filter;
        std::vector<const char*> untick;
        int32_t expected;
    } cases[] = {{15, {"Left", "Right"}, 3}, {0, {}, 0}, {15, {}, 15}, {5, {"Top"}, 4}};
    for (const auto& c : cases) {
        auto collision = make<logic::triggers::Collision>(logic::triggers::Collision::PATH);
        collision->set_collisionFilter(c.filter);
        auto host = open(collision);
        auto panel = panelOf<CollisionProperties>(*host);
        EXPECT_EQ(panel->top->get_selected(), (c.filter & 1) != 0);
        EXPECT_EQ(panel->right->get_selected(), (c.filter & 8) != 0);
        for (const char* side : c.untick) {
            std::string s = side;
            // Any word other than the first three falls through to the right box, so a misspelt
            // side in the table would untick that one.
            auto box = s == "Top" ? panel->top : s == "Bottom" ? panel->bottom : s == "Left" ? panel->left : panel->right;
            clickOn(box);
        }
        typeInto(panel->delay, "12.8");
        // The boxes and the delay have been changed by now, but the node must still hold its old
        // values until the host closes.
        EXPECT_EQ(collision->get_collisionFilter(), c.filter) << "nothing before commit";
        EXPECT_EQ(collision->delay, 0);
        host->close();
        EXPECT_EQ(collision->get_collisionFilter(), c.expected);
        // The typed 12.8 is cut to a whole 12.
        EXPECT_EQ(collision->delay, 12);
        EXPECT_TRUE(log->contains("collision filter settings: " + std::to_string(c.expected)));
    }
}

// Three values are in play: the node's 2, the 4 that the stepper shows as its lowest, and the
// preview size in the grid, which follows the stepper. One step up makes the preview 5 while the
// node keeps 2 until the commit.
TEST_F(TargetPanels, ProximityPreviewFollowsTheDistanceAndTheNodeGetsItAtCommit) {
    auto prox = make<logic::triggers::ProximityNape>(logic::triggers::ProximityNape::PATH);
    prox->threshold = 2;
    auto host = open(prox);
    auto panel = panelOf<ProximityNapeProperties>(*host);
    EXPECT_TRUE(panel->fadeBG);
    EXPECT_EQ(panel->threshold->get_value(), 4);
    EXPECT_EQ(Grid::get_proximitySize(), 4);
    clickOn(panel->threshold->get_plusButton());
    EXPECT_EQ(Grid::get_proximitySize(), 5);
    EXPECT_EQ(prox->threshold, 2) << "only the preview follows";
    pick(panel->shape, "Box");
    // Unlike the distance, the shape is written to the node at once, together with the preview.
    EXPECT_EQ(prox->shape, 1);
    EXPECT_EQ(Grid::get_proximityShape(), 1);
    clickOn(panel->once);
    EXPECT_FALSE(prox->once);
    // A delay applies to a trigger that may fire again, so it becomes editable when "once" is
    // switched off.
    EXPECT_TRUE(panel->delay->get_enabled());
    host->close();
    EXPECT_EQ(prox->threshold, 5);
    EXPECT_EQ(prox->shape, 1);
    // Closing also resets the preview size to 0, so the grid does not go on showing a distance for
    // a closed panel.
    EXPECT_EQ(Grid::get_proximitySize(), 0);
}

// The stepper cannot show a 2, so its value differs from the node's from the start. The commit
// must not mistake that difference for an edit, or opening and closing the panel would turn 2 into
// 4; the negative delay is kept in the same way.
TEST_F(TargetPanels, AProximityDistanceBelowTheMinimumStaysWhenUntouched) {
    auto prox = make<logic::triggers::ProximityNape>(logic::triggers::ProximityNape::PATH);
    prox->threshold = 2;
    prox->delay = -3;
    auto host = open(prox);
    host->close();
    EXPECT_EQ(prox->threshold, 2);
    EXPECT_EQ(prox->delay, -3);
    EXPECT_FALSE(host->changed);
}

}  // namespace
}  // namespace paneltest
