/*
 * Checks how the panels of component, game flow and position nodes move values between their
 * controls and the node. Each test sets up a node, opens it through the fixture's host, works the
 * controls as a user would, and compares the node before and after closing. Two kinds of control
 * appear throughout: those that write to the node at once and those that wait for the close.
 * Stored values that a control cannot show must survive until that control is touched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelFixture.h"
#include "core/EntityClass.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/components/Ad.h"
#include "logic/components/Emitter.h"
#include "logic/components/Mailbox.h"
#include "logic/components/Message.h"
#include "logic/components/RayCast.h"
#include "logic/components/SoundEffect.h"
#include "logic/components/Spawn2.h"
#include "events/SoundSelectEvent.h"
#include "assets/SoundLibrary.h"
#include "display/EventDispatcher.h"
#include "logic/components/View.h"
#include "logic/gameflow/Link.h"
#include "logic/gameflow/NextLevel.h"
#include "logic/gameflow/Pause.h"
#include "logic/properties/Position.h"
#include "ui/GridPreviews.h"
#include "ui/nodeproperties/AdProperties.h"
#include "ui/nodeproperties/EmitterProperties.h"
#include "ui/nodeproperties/LinkProperties.h"
#include "ui/nodeproperties/MailboxProperties.h"
#include "ui/nodeproperties/MessageProperties.h"
#include "ui/nodeproperties/NextLevelProperties.h"
#include "ui/nodeproperties/PauseProperties.h"
#include "ui/nodeproperties/Pickers.h"
#include "ui/nodeproperties/PositionProperties.h"
#include "ui/nodeproperties/RayCastProperties.h"
#include "ui/nodeproperties/SoundEffectProperties.h"
#include "ui/nodeproperties/Spawn2Properties.h"
#include "ui/nodeproperties/ViewProperties.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/List.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"

namespace paneltest {
namespace {

using namespace ui::nodeproperties;
using ui::GridPreviews;

// Gives the tests a world whose library holds the fixture's own class and a second one, "coin",
// for the class pickers to offer. The grid previews and the Ad settings are static, so they are
// reset here to keep one test's values out of the next.
class ComponentPanels : public PanelTest {
protected:
    void SetUp() override {
        // The base goes first because the class it provides, cls, is put into the library below.
        PanelTest::SetUp();
        GridPreviews::reset();
        library = std::make_shared<game::Library>();
        game::World::get_instance()->library = library;
        library->insert(cls);
        coin = makeClass(102, "coin");
        library->insert(coin);
    }
    void TearDown() override {
        GridPreviews::reset();
        logic::components::Ad::resetStatics();
        // The base goes last, after the statics this fixture added have been cleared.
        PanelTest::TearDown();
    }
    std::shared_ptr<game::Library> library;
    std::shared_ptr<core::EntityClass> coin;
};

// Opening and closing must not store what the steppers show. An angle is shown wrapped into one
// turn, -90 as 270 and 400 as 40, and both lengths 5 and 20000 are shown as 8, yet the node keeps
// its own numbers.
TEST_F(ComponentPanels, RayCastKeepsStoredAnglesAndLengthsUnlessChanged) {
    struct Case {
        int32_t direction, length;
        double shownAngle, shownLength;
    } cases[] = {{-90, 5, 270, 8}, {400, 64, 40, 64}, {90, 20000, 90, 8}, {0, 32, 0, 32}};
    for (const auto& c : cases) {
        auto ray = make<logic::components::RayCast>(logic::components::RayCast::PATH);
        ray->direction = c.direction;
        ray->length = c.length;
        auto host = open(ray);
        auto panel = panelOf<RayCastProperties>(*host);
        EXPECT_TRUE(panel->fadeBG);
        EXPECT_EQ(panel->direction->get_value(), c.shownAngle) << c.direction;
        EXPECT_EQ(panel->length->get_value(), c.shownLength) << c.length;
        // The preview follows the node and not the stepper: for a stored length of 5 the ray is 5
        // long while the stepper shows 8.
        EXPECT_EQ(GridPreviews::get_rayLength(), c.length < 1 ? 0 : c.length);
        host->close();
        EXPECT_EQ(ray->direction, c.direction);
        EXPECT_EQ(ray->length, c.length);
        EXPECT_EQ(GridPreviews::get_rayLength(), 0);
    }
}

TEST_F(ComponentPanels, RayCastChangesReachTheNodeAndThePreviewAtOnce) {
    auto ray = make<logic::components::RayCast>(logic::components::RayCast::PATH);
    auto host = open(ray);
    auto panel = panelOf<RayCastProperties>(*host);
    typeInto(panel->direction, "90");
    // Checked before the host closes, as the angle must be in the node as soon as it is typed.
    EXPECT_EQ(ray->direction, 90);
    EXPECT_EQ(GridPreviews::get_rayAngle(), 90);
    // The length was not touched, so the preview still draws the node's default of 32.
    EXPECT_EQ(GridPreviews::get_rayLength(), 32);
    clickOn(panel->earlyOut);
    EXPECT_TRUE(ray->earlyOut);
    pick(panel->entityClassPicker, "coin");
    // Unlike the angle and the check box, a picked class is written only when the host closes.
    EXPECT_EQ(ray->targetClassId, 0) << "the class waits for commit";
    host->close();
    EXPECT_EQ(ray->targetClassId, coin->get_id());
}

TEST_F(ComponentPanels, CameraBoundsLimitsAndScrollArea) {
    // The view size sets the limits checked below: 768 by 320 is 24 by 10 cells of 32, so the
    // right bound cannot go under column 23 nor the bottom under row 9.
    game::World::get_instance()->set_viewWidth(768);
    game::World::get_instance()->set_viewHeight(320);
    auto view = make<logic::components::View>(logic::components::View::PATH);
    view->minLeft = 3;
    view->maxRight = 23;
    view->bottom = 9;
    view->scrollX = false;
    auto host = open(view);
    auto panel = panelOf<ViewProperties>(*host);
    EXPECT_FALSE(panel->autoCenter);
    // The stepper shows 0 although the node holds 3, and it is disabled because scrolling in x is
    // off.
    EXPECT_EQ(panel->minLeft->get_value(), 0);
    EXPECT_FALSE(panel->minLeft->get_enabled());
    EXPECT_FALSE(panel->leftLabel->get_enabled());
    EXPECT_EQ(panel->maxRight->get_minimum(), 23);
    EXPECT_EQ(panel->bottom->get_minimum(), 9);
    ASSERT_TRUE(GridPreviews::get_scrollArea());
    // Taken from the node's bounds, with both ends counted: columns 3 to 23 make a width of 23 - 3
    // + 1 = 21, rows 0 to 9 a height of 10.
    EXPECT_EQ(*GridPreviews::get_scrollArea(), (GridPreviews::CellRect{3, 0, 21, 10}));
    clickOn(panel->scrollX);
    EXPECT_TRUE(view->scrollX);
    EXPECT_TRUE(panel->minLeft->get_enabled());
    // Switching the axis on enables the stepper but must not store the 0 it shows.
    EXPECT_EQ(view->minLeft, 3) << "the left bound's stepper was not touched";
    EXPECT_EQ(*GridPreviews::get_scrollArea(), (GridPreviews::CellRect{3, 0, 21, 10}));
    clickOn(panel->minLeft->get_minusButton());
    // The step starts from the shown 0, not from the stored 3, so one click gives -1. The area
    // grows to 23 + 1 + 1 = 25 columns.
    EXPECT_EQ(view->minLeft, -1);
    EXPECT_EQ(*GridPreviews::get_scrollArea(), (GridPreviews::CellRect{-1, 0, 25, 10}));
    clickOn(panel->repeat);
    EXPECT_TRUE(view->repeatBG);
    host->close();
    EXPECT_FALSE(GridPreviews::get_scrollArea());
}

// Goes through two visits to the same node. The first changes only the class and must leave the
// clamped force and angle alone; the second touches the age and then the force, one at a time, to
// show that each control writes just its own value.
TEST_F(ComponentPanels, EmitterKeepsClampedValuesUntilTouchedAndUnexpiringRestoresTheDefaultAge) {
    auto emitter = make<logic::components::Emitter>(logic::components::Emitter::PATH);
    emitter->force = 150;
    emitter->angle = 400;
    emitter->maxAge = 999999;
    auto host = open(emitter);
    auto panel = panelOf<EmitterProperties>(*host);
    EXPECT_EQ(panel->force->get_value(), 100);
    EXPECT_EQ(panel->angle->get_value(), 360);
    // An age this large counts as never expiring, so the box is ticked and the age stepper is
    // disabled.
    EXPECT_TRUE(panel->noExpire->get_selected());
    EXPECT_FALSE(panel->maxAge->get_enabled());
    EXPECT_TRUE(panel->maxAgeLabel->get_enabled());
    // Makes a real change, so the close has something to save and could take the shown 100 and 360
    // along with it.
    pick(panel->picker, "coin");
    host->close();
    EXPECT_EQ(emitter->force, 150);
    EXPECT_EQ(emitter->angle, 400);
    EXPECT_EQ(emitter->entityClassId, coin->get_id());

    auto again = open(emitter);
    auto second = panelOf<EmitterProperties>(*again);
    clickOn(second->noExpire);
    // Unticking the box cannot bring back an earlier age, so the default is written at once.
    EXPECT_EQ(emitter->maxAge, EmitterProperties::DEFAULT_MAX_AGE);
    EXPECT_TRUE(second->maxAge->get_enabled());
    EXPECT_EQ(emitter->force, 150) << "the force stepper was not touched";
    clickOn(second->force->get_minusButton());
    again->close();
    // Counted down from the shown 100 and not from the stored 150.
    EXPECT_EQ(emitter->force, 99);
}

TEST_F(ComponentPanels, SpawnInAnInterfaceClassListsInterfaceClasses) {
    auto hud = makeClass(103, "Zeta", 2);
    hud->uiGlobalLayer = true;
    library->insert(hud);
    // With the node's own class marked as an interface class, the picker has to offer the classes
    // of getAllUI's kind, the library's get_allUI, instead of the others.
    cls->uiGlobalLayer = true;
    auto spawn = make<logic::components::Spawn2>(logic::components::Spawn2::PATH);
    auto host = open(spawn);
    auto panel = panelOf<Spawn2Properties>(*host);
    clickOn(panel->picker->get_labelButton());
    frame();
    auto items = panel->picker->get_list()->get_items();
    ASSERT_EQ(items->size(), library->get_allUI().size());
    typeInto(panel->xStepper, "-12.7");
    host->close();
    // The fraction is cut off towards zero: -12.7 becomes -12, not -13.
    EXPECT_EQ(spawn->spawnX, -12);
    EXPECT_EQ(spawn->get_entityClassId(), 0) << "nothing chosen";
}

// The class alone is not enough to aim at an object: in the first row the class id is stored while
// sendToEntity stays false. Only the row that also picks an object sets it.
TEST_F(ComponentPanels, MessageTargetsAtCommit) {
    struct Case {
        const char* choice;  // radio button
        bool pickObject;
        bool sendToEntity, self, contacted;
    } cases[] = {{"entities", false, false, false, false},
                 {"entities", true, true, false, false},
                 {"myself", false, false, true, false},
                 {"contacted", false, false, false, true}};
    auto target = place(coin, 21, "gold");
    // The object must be listed in the level under its key for the picker to find it by the name
    // "gold".
    level->entities[target->key] = target;
    for (const auto& c : cases) {
        auto message = make<logic::components::Message>(logic::components::Message::PATH);
        // Starting from "myself" means the pickers are disabled at first, and that the other
        // choices have to clear a flag that was already set.
        message->sendToSelf = true;
        auto host = open(message);
        auto panel = panelOf<MessageProperties>(*host);
        EXPECT_FALSE(panel->entityClassPicker->get_enabled());
        std::string choice = c.choice;
        clickOn(choice == "entities" ? panel->entities : choice == "myself" ? panel->myself : panel->contacted);
        EXPECT_EQ(panel->entityPicker->get_enabled(), choice == "entities");
        if (choice == "entities") {
            // The class is picked before the object, and the object placed above belongs to that
            // class.
            pick(panel->entityClassPicker, "coin");
            if (c.pickObject) pick(panel->entityPicker, "gold");
        }
        host->close();
        EXPECT_EQ(message->sendToEntity, c.sendToEntity) << c.choice << c.pickObject;
        EXPECT_EQ(message->sendToSelf, c.self) << c.choice;
        EXPECT_EQ(message->sendToLastContacted, c.contacted) << c.choice;
        if (c.pickObject) EXPECT_EQ(message->targetEntityId, 21);
        if (choice == "entities") EXPECT_EQ(message->targetClassId, coin->get_id());
    }
}

TEST_F(ComponentPanels, MailboxRenamesOnlyAtCommit) {
    auto mailbox = make<logic::components::Mailbox>(logic::components::Mailbox::PATH);
    auto host = open(mailbox);
    auto panel = panelOf<MailboxProperties>(*host);
    typeInto(panel->labelValue, "ping");
    // The new name is in the field but the node still has its default; it changes only on closing.
    EXPECT_EQ(mailbox->msg, "Hello");
    host->close();
    EXPECT_EQ(mailbox->msg, "ping");
}

TEST_F(ComponentPanels, LinkAddsTheSchemeToTextNotBeginningWithH) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"example.com", "http://example.com"}, {"", "http://"}, {"hello", "hello"},
                 {"https://a.org", "https://a.org"}, {"ftp://x", "http://ftp://x"}};
    for (const auto& c : cases) {
        auto link = make<logic::gameflow::Link>(logic::gameflow::Link::PATH);
        auto host = open(link);
        auto panel = panelOf<LinkProperties>(*host);
        EXPECT_EQ(panel->urlValue->get_text(), "Target URL");
        typeInto(panel->urlValue, c.typed);
        host->close();
        EXPECT_EQ(link->url, c.stored) << c.typed;
    }
    // The caption "Target URL" shown in an unset field is not an address: closing without typing
    // must leave the url unset.
    auto untouched = make<logic::gameflow::Link>(logic::gameflow::Link::PATH);
    open(untouched)->close();
    EXPECT_FALSE(untouched->url);
}

// The second level's name differs from another only in its capital letter, so "one" and "One" must
// each find their own entry. A stored name without an entry shows nothing and is still kept on
// closing.
TEST_F(ComponentPanels, NextLevelMatchesLevelNamesExactly) {
    auto second = std::make_shared<game::Level>(8);
    second->set_name("one");
    game::World::get_instance()->levels.push_back(second);
    struct Case {
        std::optional<std::string> stored;
        const char* shown;
    } cases[] = {{"one", "one"}, {"One", "One"}, {"Restart Current", "Restart Current"}, {"Next Level", ""},
                 {std::nullopt, ""}, {"gone", ""}};
    for (const auto& c : cases) {
        auto next = make<logic::gameflow::NextLevel>(logic::gameflow::NextLevel::PATH);
        next->levelName = c.stored;
        auto host = open(next);
        auto panel = panelOf<NextLevelProperties>(*host);
        EXPECT_EQ(PropertyLayout::shownItem(*panel->picker), c.shown) << c.stored.value_or("null");
        host->close();
        EXPECT_EQ(next->levelName, c.stored);
    }
}

TEST_F(ComponentPanels, PauseWritesTheClassFlagAtOnce) {
    auto pause = make<logic::gameflow::Pause>(logic::gameflow::Pause::PATH);
    auto host = open(pause);
    clickOn(panelOf<PauseProperties>(*host)->rwp);
    // Read while the host is still open, so the click alone has to write the flag.
    EXPECT_TRUE(pause->get_rwp());
}

// The settings are static members, so they are set before any node exists, and a second node shows
// what was typed into the panel of the first. A position that is not in the list shows as an empty
// choice and is not replaced on closing.
TEST_F(ComponentPanels, AdSettingsAreSharedAndAnUnknownPositionStays) {
    logic::components::Ad::gravityMode = "MIDDLE";
    auto first = make<logic::components::Ad>(logic::components::Ad::PATH);
    auto host = open(first);
    auto panel = panelOf<AdProperties>(*host);
    EXPECT_EQ(PropertyLayout::shownItem(*panel->position), "");
    typeInto(panel->bannerIdIos, "banner-1");
    host->close();
    EXPECT_EQ(logic::components::Ad::gravityMode, "MIDDLE");
    auto second = make<logic::components::Ad>(logic::components::Ad::PATH);
    auto other = open(second);
    EXPECT_EQ(panelOf<AdProperties>(*other)->bannerIdIos->get_text(), "banner-1");
}

// The stored false has to select the grid button on opening. Both clicks are checked without
// closing the host, as these controls write at once.
TEST_F(ComponentPanels, PositionRadioAndCheckBoxWriteBoth) {
    auto position = make<logic::properties::Position>(logic::properties::Position::PATH);
    position->pixelUnits = false;
    auto host = open(position);
    auto panel = panelOf<PositionProperties>(*host);
    EXPECT_TRUE(panel->grid->get_selected());
    clickOn(panel->pixels);
    EXPECT_TRUE(position->pixelUnits);
    clickOn(panel->resetVelocity);
    EXPECT_TRUE(position->resetVelocity);
}

TEST_F(ComponentPanels, SoundPicksAndAddressesReachTheNodeAndOnlyWebAddressesAreFetched) {
    // Stand-in for the sprite editor's sound picker: a dispatcher the test picks through.
    auto picker = std::make_shared<display::EventDispatcher>();
    // A static hook shared by the whole program, so the real one is kept and put back at the end.
    // Only EXPECT checks stand in between, because a failing ASSERT would return before it is
    // restored.
    const auto realPicker = SoundEffectProperties::openSoundPicker;
    SoundEffectProperties::openSoundPicker = [picker](const auto&) { return picker; };
    game::World::get_instance()->soundLib = std::make_shared<assets::SoundLibrary>();
    auto sound = make<logic::components::SoundEffect>(logic::components::SoundEffect::PATH);
    sound->set_url(std::string("file:///etc/passwd.mp3"));
    auto host = open(sound);
    auto panel = panelOf<SoundEffectProperties>(*host);
    EXPECT_TRUE(log->contains("Using a URL, no built-in sound"));
    EXPECT_TRUE(log->contains("Unable to preview file:refused location file:///etc/passwd.mp3"));
    typeInto(panel->url, "http://example.invalid/a.mp3");
    EXPECT_EQ(sound->get_url(), "http://example.invalid/a.mp3");
    typeInto(panel->url, "");
    // Emptying the field does not clear the node's address; the last one typed stays.
    EXPECT_EQ(sound->get_url(), "http://example.invalid/a.mp3");
    clickOn(panel->openPicker);
    events::SoundSelectEvent pickedEvent("u/boing", "https://sounds.invalid/u/boing.mp3");
    // Stands for the user choosing a sound. The choice takes the place of the typed address: the
    // button shows the name without its prefix, the field is emptied and the node no longer has a
    // url.
    picker->dispatchEvent(pickedEvent);
    EXPECT_EQ(panel->openPicker->get_label(), "boing");
    EXPECT_EQ(panel->url->get_text(), "");
    EXPECT_EQ(sound->soundType, assets::SoundType::Upload);
    EXPECT_FALSE(sound->get_url());
    host->close();
    EXPECT_FALSE(sound->errorMessage);
    SoundEffectProperties::openSoundPicker = realPicker;
}

// A name without the prefix comes back unchanged. In "u/a u/b" the text from the second "u/" on is
// dropped too, which leaves "a " with its trailing space.
TEST(SoundNames, UserPrefixIsStripped) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {{"u/boing", "boing"}, {"boing", "boing"}, {"u/a u/b", "a "}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(logic::components::SoundEffect::stripUserPrefix(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace paneltest
