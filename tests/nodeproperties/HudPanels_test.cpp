/*
 * Drives the property panels for labels, bars, alerts, object values and extractors through
 * clicks, typing and list picks, then checks the node behind the panel. A test makes a node, sets
 * its starting values, opens it in a host and fetches the panel as its concrete type with panelOf.
 * Values set before open are what the widgets have to show. Checks made while the host is open
 * cover edits written at once; those after host->close() cover what closing commits or has to
 * leave alone. The object value and extractor tests build their classes and entities first,
 * because the pickers offer names taken from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelFixture.h"
#include "events/BuilderEvent.h"
#include "logic/hud/Alert.h"
#include "logic/hud/Bar.h"
#include "logic/hud/Label.h"
#include "logic/properties/CustomProperty.h"
#include "logic/properties/Extractor.h"
#include "core/Entity.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "model/BehaviorComponent.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/PopUp.h"
#include "ui/nodeproperties/AlertProperties.h"
#include "ui/nodeproperties/BarProperties.h"
#include "ui/nodeproperties/ExtractorProperties.h"
#include "ui/nodeproperties/GlobalProperties.h"
#include "ui/nodeproperties/LabelProperties.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/List.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"
#include "widgets/UISlider.h"

namespace paneltest {
namespace {

using namespace ui::nodeproperties;

class HudPanels : public PanelTest {
protected:
    // What picking a colour in the chooser's pop-up sends.
    static void pickColor(const std::shared_ptr<ui::ColorChooserEnhanced>& chooser, int32_t color) {
        // The value is set before the event goes out, so a handler reads the same colour from the
        // chooser as from the event.
        chooser->set_value(color);
        chooser->dispatchEvent(std::make_shared<events::BuilderEvent>(ui::ColorChooserEnhanced::COLOR, color));
    }
};

TEST_F(HudPanels, AnEmptyLabelStaysEmptyAndABorderOutOfRangeStaysUntouched) {
    auto label = make<logic::hud::Label>(logic::hud::Label::PATH);
    label->set_text("");
    label->set_borderStyle(std::string("Outline"));
    // 4 is more than the stepper shows for an Outline border: it displays 2, yet the label has to
    // keep 4 as long as nobody edits the field.
    label->set_borderSize(4);
    auto host = open(label);
    auto panel = panelOf<LabelProperties>(*host);
    EXPECT_TRUE(panel->fadeBG);
    EXPECT_EQ(panel->labelValue->get_text(), LabelProperties::PLACEHOLDER);
    EXPECT_TRUE(panel->rOutline->get_selected());
    EXPECT_EQ(panel->borderSize->get_value(), 2);
    host->close();
    // Opening and closing without an edit must write nothing back: neither the placeholder shown
    // for the empty text nor the 2 shown for the size of 4 may reach the label, and the host must
    // not report a change.
    EXPECT_EQ(label->get_text(), "");
    EXPECT_EQ(label->get_borderSize(), 4);
    EXPECT_FALSE(host->changed);
}

TEST_F(HudPanels, ALabelWithoutAFontOffersOneAndClosingFlashesTheInterfaceLayer) {
    struct Case {
        std::optional<std::string> font;
        // A missing font and an unknown one both show the prompt, while a known one shows its own
        // name. Closing must leave all three as they were, so null stays null and "gone" stays
        // "gone".
        const char* shown;
    } cases[] = {{std::nullopt, "Select Font"}, {std::string("gone"), "Select Font"}, {std::string("acidic"), "acidic"}};
    for (const auto& c : cases) {
        auto label = make<logic::hud::Label>(logic::hud::Label::PATH);
        label->set_fontName(c.font);
        auto host = open(label);
        auto panel = panelOf<LabelProperties>(*host);
        EXPECT_EQ(panel->fontPicker->get_labelButton()->get_label(), c.shown) << c.font.value_or("null");
        // Emptied here so that the count of 1 covers closing alone, not anything logged while
        // opening.
        log->clear();
        host->close();
        EXPECT_EQ(log->count("flashui"), 1u);
        EXPECT_EQ(label->get_fontName(), c.font);
    }
}

TEST_F(HudPanels, LabelWidgetsWriteAtOnce) {
    auto label = make<logic::hud::Label>(logic::hud::Label::PATH);
    auto host = open(label);
    auto panel = panelOf<LabelProperties>(*host);
    pickColor(panel->textColor, 0x12AB34);
    EXPECT_EQ(label->get_textColor(), 0x12AB34u);
    clickOn(panel->rRight);
    EXPECT_EQ(label->get_textAlign(), "right");
    // None disables both the size stepper and the border colour box; choosing Shadow afterwards
    // has to bring the stepper back, with a maximum of 4.
    clickOn(panel->rNone);
    EXPECT_EQ(label->get_borderStyle(), "None");
    EXPECT_FALSE(panel->borderSize->get_enabled());
    EXPECT_FALSE(panel->borderBox->get_enabled());
    clickOn(panel->rShadow);
    EXPECT_EQ(label->get_borderStyle(), "Shadow");
    EXPECT_TRUE(panel->borderSize->get_enabled());
    EXPECT_EQ(panel->borderSize->get_maximum(), 4);
    // The fraction is dropped, not rounded: 120.9 gives 120.
    typeInto(panel->maxWidth, "120.9");
    EXPECT_EQ(label->get_maxWidth(), 120);
    pick(panel->fontPicker, "acidic");
    EXPECT_EQ(label->get_fontName(), "acidic");
}

TEST_F(HudPanels, BarStepsWriteBothNumbers) {
    auto bar = make<logic::hud::Bar>(logic::hud::Bar::PATH);
    auto host = open(bar);
    auto panel = panelOf<BarProperties>(*host);
    EXPECT_EQ(panel->h, 190);
    typeInto(panel->barValue, "12.7");
    EXPECT_EQ(bar->get_val(), 12);
    // A negative maximum is accepted as typed, and is not raised to 0 or to the current value of
    // 12.
    typeInto(panel->barMax, "-5");
    EXPECT_EQ(bar->get_max(), -5);
    pickColor(panel->barColor, 0x00FF00);
    EXPECT_EQ(bar->get_barColor(), 0x00FF00);
}

TEST_F(HudPanels, AlertTextsAtCommitAndColoursAtOnce) {
    auto alert = make<logic::hud::Alert>(logic::hud::Alert::PATH);
    alert->set_header(std::string("Old"));
    auto host = open(alert);
    auto panel = panelOf<AlertProperties>(*host);
    // Typed text waits in the field, so the node still reads "Old" until the host closes; the
    // colour picked next arrives while the panel is open.
    typeInto(panel->header, "New");
    EXPECT_EQ(alert->get_header(), "Old");
    pickColor(panel->bgColor, 0x102030);
    EXPECT_EQ(alert->get_bgColor(), 0x102030);
    host->close();
    EXPECT_EQ(alert->get_header(), "New");
    EXPECT_EQ(alert->get_bgColor(), 0x102030);
}

TEST_F(HudPanels, ADeletedNodeGetsNoColourFromAPickerLeftOpen) {
    auto bar = make<logic::hud::Bar>(logic::hud::Bar::PATH);
    int32_t before = bar->get_frameColor();
    auto host = open(bar);
    auto panel = panelOf<BarProperties>(*host);
    // Opens the chooser's pop-up, so the node is removed while a picker is still showing.
    clickOn(panel->frameColor);
    frame();
    host->remove();
    EXPECT_FALSE(ui::ColorChooserEnhanced::get_current());
    // Drops the test's own references to host and panel before another frame runs, so a late write
    // from the picker would show up in the colour compared below.
    host.reset();
    panel.reset();
    frame();
    EXPECT_EQ(bar->get_frameColor(), before);
}

TEST_F(HudPanels, ObjectValueListsTheClassChainOnceAndKeepsTheTagOnCancel) {
    auto parent = makeClass(120, "animal");
    parent->behaviorComponent->customProps = {"legs:Number", "name:Text"};
    cls->parent = parent;
    // The class's own names come first, then the parent's. "legs" is in both and is listed once,
    // giving speed, legs, name, and then the entry for adding a name.
    cls->behaviorComponent->customProps = {"speed:Number", "legs:Number"};
    auto value = make<logic::properties::CustomProperty>(logic::properties::CustomProperty::PATH);
    auto host = open(value);
    auto panel = panelOf<CustomPropertyProperties>(*host);
    EXPECT_EQ(panel->helpLink, "ObjectValue");
    clickOn(panel->tagText->get_labelButton());
    frame();
    auto items = panel->tagText->get_list()->get_items();
    std::vector<std::string> shown;
    for (const auto& item : *items) shown.push_back(item.displayText());
    EXPECT_EQ(shown, (std::vector<std::string>{"speed", "legs", "name", "Add New Name"}));
    // Index 2 is "name", inherited from the parent; the tag stores the whole declaration,
    // "name:Text", not just the name shown.
    panel->tagText->get_list()->set_selectedIndex(2);
    frame();
    EXPECT_EQ(value->get_tag(), "name:Text");
    // This entry opens a window instead of becoming the tag, so closing that window without a name
    // has to keep "name:Text".
    pick(panel->tagText, "Add New Name");
    ASSERT_TRUE(panel->newNameWindow);
    panel->newNameWindow->close();
    host->close();
    EXPECT_EQ(value->get_tag(), "name:Text");
    EXPECT_TRUE(log->contains("(new label) leave alone"));
}

TEST_F(HudPanels, ObjectValueReachesPastAnAncestorWithoutBehaviours) {
    auto grandparent = makeClass(121, "thing");
    grandparent->behaviorComponent->customProps = {"weight:Number", "label:Text"};
    auto parent = makeClass(122, "animal");
    // The middle class has no behaviour component at all, so the walk up the parents must step
    // over the null and still reach the grandparent's "label".
    parent->behaviorComponent.reset();
    parent->parent = grandparent;
    cls->parent = parent;
    cls->behaviorComponent->customProps = {"speed:Number"};
    auto value = make<logic::properties::CustomProperty>(logic::properties::CustomProperty::PATH);
    auto host = open(value);
    auto panel = panelOf<CustomPropertyProperties>(*host);
    pick(panel->tagText, "label");
    EXPECT_EQ(value->get_tag(), "label:Text");
    EXPECT_EQ(value->get_dataType(), 1);
    host->close();
    EXPECT_EQ(value->get_tag(), "label:Text");
}

TEST_F(HudPanels, ExtractorFollowsThisAndOtherObjects) {
    auto library = std::make_shared<game::Library>();
    game::World::get_instance()->library = library;
    library->insert(cls);
    auto coin = makeClass(130, "coin");
    coin->behaviorComponent->customProps = {"worth:Number"};
    library->insert(coin);
    // The 31 given here is the id expected in targetId once "gold" is picked.
    auto gold = place(coin, 31, "gold");
    level->entities[gold->key] = gold;
    auto extractor = make<logic::properties::Extractor>(logic::properties::Extractor::PATH);
    // Set to something other than "x", so the first check proves the picker shows the stored
    // property and the last ones prove a real reset.
    extractor->set_prop(std::string("y"));
    auto host = open(extractor);
    auto panel = panelOf<ExtractorProperties>(*host);
    EXPECT_TRUE(panel->currentObject->get_selected());
    EXPECT_FALSE(panel->entityClassPicker->get_enabled());
    EXPECT_EQ(PropertyLayout::shownItem(*panel->propPicker), "y");
    clickOn(panel->selectObject);
    EXPECT_TRUE(panel->entityPicker->get_enabled());
    pick(panel->entityClassPicker, "coin");
    pick(panel->entityPicker, "gold");
    EXPECT_EQ(extractor->targetId, 31);
    pick(panel->propPicker, "worth");
    EXPECT_EQ(extractor->get_prop(), "worth");
    // Going back to the current object clears the target to 0 and replaces "worth", a property of
    // coin, with "x"; the earlier "y" does not return.
    clickOn(panel->currentObject);
    EXPECT_EQ(extractor->targetId, 0);
    EXPECT_EQ(extractor->get_prop(), "x");
    host->close();
    EXPECT_EQ(extractor->get_prop(), "x");
}

}  // namespace
}  // namespace paneltest
