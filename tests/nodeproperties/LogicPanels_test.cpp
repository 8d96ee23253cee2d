/*
 * Checks the panels of the logic, data, shared value and shader nodes: which values show on
 * opening, which are written at once and which wait until the host closes. Each panel test makes a
 * node, opens it in a host, works the widgets and compares the node with what was entered. Several
 * tests guard one shared rule, that a saved value which a widget cannot show survives an open and
 * close without edits. Others cover names with a type in their tag, lists, and rows that appear or
 * go with a setting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PanelFixture.h"
#include "appstate/MainState.h"
#include "logic/data/ListOrder.h"
#include "logic/data/NumberList.h"
#include "logic/data/TextCompare.h"
#include "logic/logic/Ease.h"
#include "logic/logic/Expression.h"
#include "logic/logic/Filter.h"
#include "logic/logic/Gate.h"
#include "logic/logic/Global.h"
#include "logic/logic/Router.h"
#include "logic/logic/Storage.h"
#include "logic/logic/Switch.h"
#include "logic/logic/Value.h"
#include "logic/multiplayer/SharedValue.h"
#include "logic/properties/CustomProperty.h"
#include "logic/properties/Shader.h"
#include "ui/PopUp.h"
#include "ui/nodeproperties/EaseProperties.h"
#include "ui/nodeproperties/ExpressionProperties.h"
#include "ui/nodeproperties/FilterProperties.h"
#include "ui/nodeproperties/GateProperties.h"
#include "ui/nodeproperties/GlobalProperties.h"
#include "ui/nodeproperties/ListOrderProperties.h"
#include "ui/nodeproperties/RouterProperties.h"
#include "ui/nodeproperties/ShaderProperties.h"
#include "ui/nodeproperties/SharedValueProperties.h"
#include "ui/nodeproperties/StartListProperties.h"
#include "ui/nodeproperties/StorageProperties.h"
#include "ui/nodeproperties/SwitchProperties.h"
#include "ui/nodeproperties/TextCompareProperties.h"
#include "ui/nodeproperties/ValueProperties.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/List.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "ui/IconButton.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace paneltest {
namespace {

using namespace ui::nodeproperties;

class LogicPanels : public PanelTest {};

// A half goes up towards positive infinity, so 0.12345 becomes 0.1235 but -0.12345 becomes
// -0.1234. The large values guard the scaling by 10000: 300000.5 turns into 3000005000, which no
// longer fits a signed 32-bit integer.
TEST(NumberRounding, FourDecimalsHalfUpWithoutOverflow) {
    struct Case {
        double in, out;
    } cases[] = {{0.12345, 0.1235}, {-0.12345, -0.1234}, {2.71828, 2.7183}, {300000.5, 300000.5},
                 {1e12 + 0.25, 1e12 + 0.25}, {-5e9, -5e9}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValueProperties::roundTo4(c.in), c.out) << c.in;
}

TEST_F(LogicPanels, NumberShowsItsRoundingModeAndWritesRoundedThenRaw) {
    auto value = make<logic::logic::Value>(logic::logic::Value::PATH);
    value->roundMode = 3;
    auto host = open(value);
    auto panel = panelOf<ValueProperties>(*host);
    EXPECT_EQ(panel->roundMode->get_labelButton()->get_label(), "Round up");
    // The mode is set on the node directly, without the combo box, so that typing is handled under
    // mode 1. The number then keeps four decimals, 2.7183.
    value->roundMode = 1;
    typeInto(panel->stepper, "2.71828");
    EXPECT_DOUBLE_EQ(value->get_startVal(), 2.7183);
    typeInto(panel->tagText, "score");
    EXPECT_EQ(value->get_tag(), "score");
    pick(panel->roundMode, "Round down");
    EXPECT_EQ(value->roundMode, 4);
    host->close();
    // Picking "Round down" alone is not checked against the number; the value is read after the
    // commit, where mode 4 has turned the typed 2.71828 into 2.
    EXPECT_DOUBLE_EQ(value->get_startVal(), 2);
}

// The state buttons and the type picker write to the same node, so switching on or off must not
// reset the type. It stays 1 after the first click and 4 after the pick of "Text List".
TEST_F(LogicPanels, SwitchTakesTheTypeItShowsAndKeepsItWhenOnlyTheStateChanges) {
    auto sw = make<logic::logic::Switch>(logic::logic::Switch::PATH);
    sw->set_dataType(1);
    auto host = open(sw);
    auto panel = panelOf<SwitchProperties>(*host);
    clickOn(panel->on);
    EXPECT_TRUE(sw->get_on());
    EXPECT_EQ(sw->get_dataType(), 1);
    pick(panel->type, "Text List");
    EXPECT_EQ(sw->get_dataType(), 4);
    clickOn(panel->off);
    EXPECT_FALSE(sw->get_on());
    EXPECT_EQ(sw->get_dataType(), 4);
}

// One button of the group is selected at a time, and the selection on opening comes from the
// node's gate type.
TEST_F(LogicPanels, GateButtonsActAsOneGroup) {
    auto gate = make<logic::logic::Gate>(logic::logic::Gate::PATH);
    gate->set_gateType(logic::logic::GateType::NOR);
    auto host = open(gate);
    auto panel = panelOf<GateProperties>(*host);
    EXPECT_EQ(panel->h, 320);
    EXPECT_TRUE(panel->nor->get_selected());
    clickOn(panel->xor_);
    EXPECT_FALSE(panel->nor->get_selected());
    EXPECT_TRUE(panel->xor_->get_selected());
    EXPECT_EQ(gate->get_gateType(), logic::logic::GateType::XOR);
    // A second click on the selected button must not clear it, since the group would then have no
    // gate type to show.
    clickOn(panel->xor_);
    EXPECT_TRUE(panel->xor_->get_selected());
    clickOn(panel->and_);
    EXPECT_EQ(gate->get_gateType(), logic::logic::GateType::AND);
}

// Picking a mode is not written by itself: the node still has "greater than" afterwards. The next
// change of the number writes both, so 0.5 arrives together with "less than".
TEST_F(LogicPanels, FilterWritesOnAStepAndAtCommit) {
    auto filter = make<logic::logic::Filter>(logic::logic::Filter::PATH);
    auto host = open(filter);
    auto panel = panelOf<FilterProperties>(*host);
    pick(panel->mode, "less than");
    EXPECT_EQ(filter->gateVal, 0);
    EXPECT_EQ(filter->get_mode(), "greater than");
    typeInto(panel->stepper, "0.5");
    EXPECT_EQ(filter->get_mode(), "less than");
    EXPECT_EQ(filter->gateVal, 0.5);
}

// The slider shows 2 for a duration of 1 because it cannot go lower. The commit writes the picked
// easing and must leave the duration alone, as the slider was not moved.
TEST_F(LogicPanels, EaseDurationOutsideTheSliderStaysWhenUntouched) {
    auto ease = make<logic::logic::Ease>(logic::logic::Ease::PATH);
    ease->duration = 1;
    auto host = open(ease);
    auto panel = panelOf<EaseProperties>(*host);
    EXPECT_EQ(panel->duration->get_value(), 2);
    pick(panel->picker, "Bounce");
    host->close();
    EXPECT_EQ(ease->easing, "Bounce");
    EXPECT_EQ(ease->duration, 1);
}

// A saved mode or easing that is no entry of the list selects nothing: the
// combo box shows its default label, and closing leaves the saved word.
TEST_F(LogicPanels, AWordThatIsNoEntryShowsTheDefaultLabel) {
    struct Case {
        const char* path;
        const char* record;
        const char* shown;
    } cases[] = {{logic::logic::Filter::PATH, R"({"mode": "roughly"})", "Only Allow"},
                 {logic::logic::Filter::PATH, R"({"mode": "less than"})", "less than"},
                 {logic::logic::Ease::PATH, R"({"easing": "Wobbly"})", "Easing Function"},
                 {logic::logic::Ease::PATH, R"({"easing": "Bounce"})", "Bounce"}};
    // Each unknown word is paired with a known one for the same node, which shows that the label
    // does follow the record when the word is in the list.
    for (const auto& c : cases) {
        const auto record = logic::Node::Json::parse(c.record);
        auto node = makeWith(c.path, record);
        auto host = open(node);
        auto combo = controlIn<widgets::ComboBox>(host->panel, "#0");
        ASSERT_TRUE(combo) << c.path;
        EXPECT_EQ(combo->get_labelButton()->get_label(), c.shown) << c.record;
        host->close();
        // If closing did write something, the message prints the node's record, so the changed
        // word can be seen.
        EXPECT_FALSE(host->changed) << c.record << " became " << node->data().dump();
    }
}

// From 3 one click gives 2, and the next is held there. A typed 9 is refused and not clamped, so
// the routes stay at 2 and do not jump to 8.
TEST_F(LogicPanels, RouterRoutesStayWithinTwoToEight) {
    auto router = make<logic::logic::Router>(logic::logic::Router::PATH);
    router->set_routes(3);
    auto host = open(router);
    auto panel = panelOf<RouterProperties>(*host);
    clickOn(panel->stepper->get_minusButton());
    EXPECT_EQ(router->get_routes(), 2);
    clickOn(panel->stepper->get_minusButton());
    EXPECT_EQ(router->get_routes(), 2);
    typeInto(panel->stepper, "9");
    EXPECT_EQ(router->get_routes(), 2);
    clickOn(panel->rand);
    EXPECT_EQ(router->mode, 2);
}

// A global's tag is its name and type word joined by a colon. The list shows the name alone, so
// "score:Number" and "score:Text" look the same and have to be told apart by their row.
TEST_F(LogicPanels, GlobalNewNamesAndNamesakesOfAnotherType) {
    auto first = make<logic::logic::Global>(logic::logic::Global::PATH);
    first->set_tag(std::string("score:Number"));
    auto second = make<logic::logic::Global>(logic::logic::Global::PATH);
    second->set_tag(std::string("score:Text"));
    auto node = make<logic::logic::Global>(logic::logic::Global::PATH);
    auto host = open(node);
    auto panel = panelOf<GlobalProperties>(*host);
    clickOn(panel->tagText->get_labelButton());
    // The list is built when the combo box opens, so a frame has to pass before it is looked at.
    frame();
    ASSERT_TRUE(panel->tagText->get_list());
    ASSERT_EQ(panel->tagText->get_list()->get_items()->size(), 3u);  // score, score, Add New Name
    // The second "score" is the Text variable, and picking it binds to it.
    panel->tagText->get_list()->set_selectedIndex(1);
    frame();
    EXPECT_EQ(node->get_tag(), "score:Text");
    EXPECT_EQ(node->get_dataType(), 1);
    // A new name with a colon, of type Text.
    pick(panel->tagText, GlobalProperties::NEW_LABEL);
    ASSERT_TRUE(panel->newNameWindow);
    // The colon separates name and type in the tag, so one inside the name is turned into a dot:
    // "a:b" of type Text is stored as "a.b:Text".
    panel->newName->set_text("a:b");
    pick(panel->type, "Text");
    // The handler is called directly, without a click on the pop-up's button.
    panel->addNameHandler();
    EXPECT_EQ(node->get_tag(), "a.b:Text");
    EXPECT_EQ(PropertyLayout::shownItem(*panel->tagText), "a.b");
    host->close();
    // The name was bound when it was added; the commit must leave it as it is.
    EXPECT_EQ(node->get_tag(), "a.b:Text");
    EXPECT_FALSE(panel->newNameWindow->get_parent()) << "closed with the panel";
}

// An empty name in the "New Name" pop-up names a value like any other: the tag
// is ":" + the type word and the list gains an empty entry, chosen.
TEST_F(LogicPanels, AnEmptyNewNameIsANameToo) {
    struct Case {
        const char* path;
        const char* type;
        const char* tag;
    } cases[] = {{logic::logic::Global::PATH, nullptr, ":Number"},
                 {logic::logic::Global::PATH, "Text List", ":TextList"},
                 {logic::properties::CustomProperty::PATH, "Text", ":Text"}};
    for (const auto& c : cases) {
        auto node = makeNode(c.path);
        auto host = open(node);
        auto names = controlIn<widgets::ComboBox>(host->panel, "Name:");
        pick(names, GlobalProperties::NEW_LABEL);
        // The pop-up is not part of the host's panel, so its controls are looked up in the
        // overlay.
        auto window = MainState::overlay;
        typeInto(controlIn<widgets::InputText>(window, "Name"), "");
        // Without a type in the table the pop-up keeps the one it opened with, and the tag ends in
        // "Number".
        if (c.type) pick(controlIn<widgets::ComboBox>(window, "Type:"), c.type);
        clickOn(controlIn<widgets::PushButton>(window, "OK"));
        EXPECT_EQ(node->get_tag(), c.tag) << c.path;
        EXPECT_EQ(PropertyLayout::shownItem(*names), "");
        host->close();
        // Checked again after closing, because the commit must not treat the empty name as a
        // missing one and overwrite the tag.
        EXPECT_EQ(node->get_tag(), c.tag) << c.path;
    }
}

// The two fields differ in timing: the type is written as soon as it is picked and renames the
// node, while the typed key is held back until the host closes.
TEST_F(LogicPanels, SaveKeyAtCommitAndTypeAtOnce) {
    auto save = make<logic::logic::Storage>(logic::logic::Storage::PATH);
    auto host = open(save);
    auto panel = panelOf<StorageProperties>(*host);
    EXPECT_EQ(PropertyLayout::shownItem(*panel->type), "Number");
    pick(panel->type, "Text List");
    EXPECT_EQ(save->get_dataType(), 4);
    EXPECT_EQ(save->name, "Save Text List");
    typeInto(panel->nameText, "best");
    // The key is still without a value here, not merely an empty text.
    EXPECT_FALSE(save->get_storageKey());
    host->close();
    EXPECT_EQ(save->get_storageKey(), "best");
}

// There is a row for each possible input, and the count decides how many are visible. Going from 1
// to 3 shows the rows with index 1 and 2 and leaves index 3 hidden.
TEST_F(LogicPanels, ExpressionRowsFollowTheInputCount) {
    auto expr = make<logic::logic::Expression>(logic::logic::Expression::PATH);
    expr->set_params(1);
    auto host = open(expr);
    auto panel = panelOf<ExpressionProperties>(*host);
    EXPECT_FALSE(panel->hboxes[1]->get_visible());
    typeInto(panel->params, "3");
    EXPECT_TRUE(panel->hboxes[1]->get_visible());
    EXPECT_TRUE(panel->hboxes[2]->get_visible());
    EXPECT_FALSE(panel->hboxes[3]->get_visible());
    EXPECT_EQ(expr->get_params(), 3);
    // One change of the count must report exactly one event, even though it shows two rows.
    EXPECT_EQ(host->events, std::vector<std::string>{"editNodes"});
    // Defaults are whole numbers cut towards zero, so -2.7 becomes -2 and not -3.
    typeInto(panel->steppers[1], "-2.7");
    EXPECT_EQ(expr->defaults[1], -2);
    typeInto(panel->expr, "A+B");
    host->close();
    EXPECT_EQ(expr->get_expression(), "A+B");
}

// Changing the inputs refreshes the panel while the node still has the note "old". Text that was
// typed but not yet committed must survive that and reach the node at closing.
TEST_F(LogicPanels, ANoteTypedBeforeTheInputsChangeIsKept) {
    auto expr = make<logic::logic::Expression>(logic::logic::Expression::PATH);
    expr->set_notes(std::string("old"));
    auto host = open(expr);
    auto panel = panelOf<ExpressionProperties>(*host);
    clickOn(panel->noteButton);
    ASSERT_TRUE(panel->notes->get_visible());
    typeInto(panel->notes, "adds A and B");
    clickOn(panel->params->get_plusButton());
    EXPECT_EQ(expr->get_params(), 3);
    EXPECT_EQ(panel->notes->get_text(), "adds A and B");
    host->close();
    EXPECT_EQ(expr->get_notes(), "adds A and B");
}

// The list goes from 5,7 to 5,7,5 and then to 5,2.5,7,5. New items go in behind the selected row,
// so the position of the selection after each step decides where the next one lands.
TEST_F(LogicPanels, NumberListEditsGoInAfterTheSelection) {
    auto list = make<logic::data::NumberList>(logic::data::NumberList::PATH);
    auto start = logic::newList();
    start->push_back(5.0);
    start->push_back(7.0);
    list->set_startVal(start);
    auto host = open(list);
    auto panel = panelOf<NumberListProperties>(*host);
    panel->defaultList->set_selectedIndex(1);
    panel->numberValue->set_value(5);
    clickOn(panel->addItem);
    ASSERT_EQ(list->get_startVal()->size(), 3u);
    EXPECT_EQ(std::get<double>((*list->get_startVal())[2]), 5);
    // The added 5 sits at index 2, but the selection rests on index 0, the first row with that
    // value. That is why the 2.5 goes in at index 1.
    EXPECT_EQ(panel->defaultList->get_selectedIndex(), 0);
    panel->numberValue->set_value(2.5);
    clickOn(panel->addItem);
    EXPECT_EQ(std::get<double>((*list->get_startVal())[1]), 2.5);
    // With nothing selected, removing does nothing and the list keeps its four items.
    panel->defaultList->set_selectedIndex(-1);
    clickOn(panel->removeItem);
    EXPECT_EQ(list->get_startVal()->size(), 4u);
    host->close();
    EXPECT_TRUE(host->changed);
    EXPECT_EQ(logic::data::ListBlock::statusOf(list->get_startVal()), "5,2.5,7,5");
}

// The numbers do not follow the order of the buttons: containsRev stores 3 and startsWith stores
// 2. Saved nodes hold these numbers, so the pairs have to stay as they are.
TEST_F(LogicPanels, TextCompareButtonsStoreTheirModes) {
    struct Case {
        const char* button;
        int32_t mode;
    } cases[] = {{"match", 0}, {"containsStr", 1}, {"containsRev", 3}, {"startsWith", 2}};
    for (const auto& c : cases) {
        auto compare = make<logic::data::TextCompare>(logic::data::TextCompare::PATH);
        auto host = open(compare);
        auto panel = panelOf<TextCompareProperties>(*host);
        std::string b = c.button;
        // Any word other than the first three selects the startsWith button.
        auto button = b == "match" ? panel->match : b == "containsStr" ? panel->containsStr
                                                  : b == "containsRev" ? panel->containsRev : panel->startsWith;
        clickOn(button);
        EXPECT_EQ(compare->mode, c.mode) << c.button;
        host->close();
    }
}

// Numeric sorting belongs to the sort mode. In mode 3 the box is disabled and shown unticked
// although the node has it set, and closing without an edit must not write that unticked state
// back.
TEST_F(LogicPanels, ListOrderOffersNumericSortingWithSortOnly) {
    auto order = make<logic::data::ListOrder>(logic::data::ListOrder::PATH);
    order->set_mode(3);
    order->numSort = true;
    {
        // The block ends the first host before the same node is opened again.
        auto host = open(order);
        auto panel = panelOf<ListOrderProperties>(*host);
        EXPECT_FALSE(panel->numeric->get_enabled());
        EXPECT_FALSE(panel->numeric->get_selected());
        host->close();
        EXPECT_TRUE(order->numSort) << "untouched";
    }
    auto host = open(order);
    auto panel = panelOf<ListOrderProperties>(*host);
    clickOn(panel->sort);
    EXPECT_TRUE(panel->numeric->get_enabled());
    clickOn(panel->numeric);
    EXPECT_TRUE(order->numSort);
    // Leaving the sort mode unticks the box. As this was a real edit, the flag is false after
    // closing, unlike in the untouched case above.
    clickOn(panel->reverse);
    EXPECT_FALSE(panel->numeric->get_selected());
    host->close();
    EXPECT_FALSE(order->numSort);
    EXPECT_EQ(order->get_mode(), 2);
}

// The number is written while typing and cut towards zero, so -7.9 gives -7. The tag has no value
// until the host closes.
TEST_F(LogicPanels, SharedValueWritesWholeNumbersAndTheTagAtCommit) {
    auto shared = make<logic::multiplayer::SharedValue>(logic::multiplayer::SharedValue::PATH);
    auto host = open(shared);
    auto panel = panelOf<SharedValueProperties>(*host);
    EXPECT_EQ(panel->helpLink, "");
    typeInto(panel->stepper, "-7.9");
    EXPECT_EQ(shared->get_startVal(), -7);
    typeInto(panel->tagText, "lives");
    EXPECT_FALSE(shared->get_tag());
    host->close();
    EXPECT_EQ(shared->get_tag(), "lives");
}

TEST_F(LogicPanels, ShaderRowsFollowTheEffect) {
    struct Case {
        const char* type;
        int rows;
    } cases[] = {{"retro tv", 2}, {"glitch", 5}, {"dot screen", 2}, {"blur", 1}, {"shockwave", 5},
                 {"wavy", 3},     {"film", 3},   {"hexagon", 1},    {"grayscale", 0}, {"pixelize", 1},
                 {"invert", 0},   {"color shift", 1}, {"threshold", 1}, {"hq2x", 0}, {"calibration", 3}};
    // Effects without settings, such as "invert", have to give 0 rows.
    for (const auto& c : cases) EXPECT_EQ(ShaderProperties::rowCount(c.type), c.rows) << c.type;

    auto shader = make<logic::properties::Shader>(logic::properties::Shader::PATH);
    shader->set_type("blur");
    auto host = open(shader);
    auto panel = panelOf<ShaderProperties>(*host);
    EXPECT_EQ(panel->settingsVBox->get_numChildren(), 1);
    EXPECT_EQ(panel->steppers[0]->get_value(), 256);
    EXPECT_EQ(panel->steppers[0]->get_step(), 32);
    // Clears what opening reported, so that the check below sees just the single resize caused by
    // the pick.
    host->events.clear();
    pick(panel->shaders, "glitch");
    EXPECT_EQ(shader->get_type(), "glitch");
    // The rows are replaced and not added to: blur had 1, glitch has 5.
    EXPECT_EQ(panel->settingsVBox->get_numChildren(), 5);
    EXPECT_EQ(host->events, std::vector<std::string>{"resize"});
    EXPECT_DOUBLE_EQ(panel->steppers[1]->get_value(), 0.2);
    pick(panel->shaders, "dot screen");
    // A step on one row writes the settings of the whole effect. The first row was not touched,
    // yet its shown value 3 is stored along with the second.
    clickOn(panel->steppers[1]->get_plusButton());
    ASSERT_EQ(shader->settings.size(), 2u);
    EXPECT_EQ(shader->settings[0], 3);
    clickOn(panel->affectBG);
    EXPECT_EQ(shader->get_mode(), 3);
}

}  // namespace
}  // namespace paneltest
