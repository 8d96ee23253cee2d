// What a node changes shows on the behaviour canvas of the running program:
// titles of the kinds that register their tag, skins, the Switch's icon after
// live play, errors met while playing, the value indicators of links moved
// into and out of a bundle, and the notes icon and balloon flag through undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "PebbleBehaviors.h"
#include "support/CanvasCheck.h"
#include "appstate/MainState.h"
#include "display/BitmapTextField.h"
#include "display/Tile.h"
#include "events/EntityClassEvent.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "ui/PopUp.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/behavior/NodePopups.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/editor/EditorHooks.h"
#include "ui/nodeproperties/GlobalProperties.h"
#include "ui/nodeproperties/LinkProperties.h"
#include "ui/nodeproperties/PropertyLayout.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ScrollBar.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/List.h"
#include "widgets/ListItem.h"
#include "widgets/PushButton.h"
#include "widgets/SimpleSprite.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"
#include "widgets/TextArea.h"
#include "widgets/NineSlicedBitmap.h"

namespace {

using editortest::Editor;
using ui::behavior::BehaviorWindow;

class NodeChanges : public behaviortest::PebbleBehaviors {
protected:
    // The editor open, and the behaviour window of the class.
    std::shared_ptr<BehaviorWindow> openFor(const std::string& className) {
        Editor::open({"--windowed", "--size", "960x640"});
        return reopen(className);
    }
    std::shared_ptr<BehaviorWindow> reopen(const std::string& className) {
        auto cls = classNamed(className);
        return cls ? PebbleBehaviors::openFor(cls) : nullptr;
    }
    // A node from the palette, put at (x, y) on the canvas above the class's own.
    logic::Node::Ptr add(const std::shared_ptr<BehaviorWindow>& window, const std::string& name, double x, double y) {
        const auto& set = window->entityClass->behaviorComponent;
        auto before = set ? set->nodes : std::map<logic::Node::Ptr, bool>();
        window->addNode(name);
        steps(2);
        if (!window->entityClass->behaviorComponent) return nullptr;
        for (const auto& [node, _] : window->entityClass->behaviorComponent->nodes)
            if (!before.count(node)) {
                node->moveTo(x, y);
                auto canvas = ui::Workbench::get_inFocus();
                canvas->renderLinks(false, true);
                canvas->renderClickMap();
                steps(2);
                return node;
            }
        return nullptr;
    }
    // Opens the combo's list, scrolls it with the wheel until the row
    // showing `label` is in view, and clicks that row.
    void pick(const std::shared_ptr<widgets::ComboBox>& combo, const std::string& label) {
        ASSERT_TRUE(combo);
        clickOn(combo->get_labelButton());
        auto list = combo->get_list();
        ASSERT_TRUE(list);
        auto items = list->get_items();
        ASSERT_TRUE(items);
        int index = -1;
        for (size_t i = 0; i < items->size() && index < 0; ++i)
            if ((*items)[i].displayText() == label) index = static_cast<int>(i);
        ASSERT_GE(index, 0) << "no item " << label;
        const auto& holder = list->get_itemHolder();
        const int inView = std::min(holder->get_numChildren(),
                                    static_cast<int>(std::floor(list->get_height() / list->get_listItemHeight())));
        for (int tries = 0; tries <= static_cast<int>(items->size()); ++tries) {
            const int row = index - util::toInt32(list->get_scrollbar()->get_value());
            if (row >= 0 && row < inView) {
                auto shown = std::dynamic_pointer_cast<widgets::ListItem>(holder->getChildAt(row));
                ASSERT_TRUE(shown);
                ASSERT_EQ(shown->get_data().displayText(), label);
                clickOn(shown);
                return;
            }
            display::Point middle = list->localToGlobal({list->get_width() / 2, list->get_height() / 2});
            move(middle.x, middle.y);
            stage().handleMouseWheel(row > 0 ? -1 : 1);
            steps(1);
        }
        FAIL() << "the row " << label << " never came into view";
    }
    // Gives a Global or Object Value node a new name of type Number through
    // its panel ("Add New Name", the name typed, OK), then OK on the panel.
    template <class Panel>
    void nameThroughPanel(const logic::Node::Ptr& node, const std::string& name) {
        clickNode(node);
        auto host = ui::NodeProperties::current;
        ASSERT_TRUE(host);
        auto panel = std::dynamic_pointer_cast<Panel>(host->layout);
        ASSERT_TRUE(panel);
        pick(panel->tagText, Panel::NEW_LABEL);
        ASSERT_TRUE(panel->newNameWindow && panel->newName);
        typeInto(panel->newName, name);
        auto ok = buttonIn(panel->newNameWindow, "OK");
        ASSERT_TRUE(ok);
        clickOn(ok);
        clickOn(host->okBtn);
        EXPECT_FALSE(ui::NodeProperties::current);
    }
    static std::string title(const logic::Node::Ptr& node) { return node->nameTF ? node->nameTF->get_text() : "-"; }
    static bool highlighted(const logic::Node::Ptr& node) {
        return node->nameTF && node->nameTF->get_useTextColor() &&
               node->nameTF->get_textColor() == static_cast<uint32_t>(widgets::Style::ACTIVE);
    }
    static bool balloonShows(const logic::Node::Ptr& node, const std::string& text) {
        auto popup = std::dynamic_pointer_cast<ui::NodeErrorPopup>(node->errorPopup);
        return popup && popup->sprite->get_visible() && popup->sprite->get_stage() && popup->get_error() == text;
    }
    const std::deque<logic::Node::Json>& history(const std::shared_ptr<BehaviorWindow>& window) {
        return window->entityClass->behaviorComponent->history->history;
    }
};

// The saved Global nodes of the player's behaviour are drawn with the name
// part of their tags, and drawing them registers nothing again.
TEST_F(NodeChanges, SavedGlobalsShowTheirNameAndDrawingRegistersNothing) {
    Editor::open({"--windowed", "--size", "960x640"});
    auto cls = classNamed("Player");
    ASSERT_TRUE(cls && cls->behaviorComponent);
    int changes = 0;
    cls->addEventListener(events::EntityClassEvent::GLOBAL_CHANGED,
                          display::Listener([&](display::Event&) { ++changes; }));
    util::log::Capture log;
    auto window = reopen("Player");
    ASSERT_TRUE(window);
    std::vector<std::string> titles;
    for (const auto& [node, _] : cls->behaviorComponent->nodes)
        if (node->behaviorType == "logic.logic.Global" && node->sprite) {
            titles.push_back(title(node));
            EXPECT_TRUE(highlighted(node)) << title(node);
        }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"health", "score"}));
    EXPECT_FALSE(log.contains("double-register"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "as drawn";
    window->cancel();
}

// A Global and an Object Value node from the palette: the kind's name while
// untagged, the name part in the active colour once named in the panel, and
// back and forth with undo and redo.
TEST_F(NodeChanges, NamedValueTitlesFollowThePanelAndUndo) {
    auto window = openFor("Pebble");
    ASSERT_TRUE(window);
    auto global = add(window, "Global", -200, -224);
    auto value = add(window, "Object Value", 100, -224);
    ASSERT_TRUE(global && value);
    EXPECT_EQ(title(global), "Global");
    EXPECT_EQ(title(value), "Object Value");
    EXPECT_FALSE(highlighted(global));
    EXPECT_FALSE(highlighted(value));

    nameThroughPanel<ui::nodeproperties::GlobalProperties>(global, "lives");
    EXPECT_EQ(global->get_tag(), std::optional<std::string>("lives:Number"));
    EXPECT_EQ(title(global), "lives");
    EXPECT_TRUE(highlighted(global));
    nameThroughPanel<ui::nodeproperties::CustomPropertyProperties>(value, "hp");
    EXPECT_EQ(value->get_tag(), std::optional<std::string>("hp:Number"));
    EXPECT_EQ(title(value), "hp");
    EXPECT_TRUE(highlighted(value));
    EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "named";
    screenshot("named-values");

    ctrlKey(90);  // the Object Value's naming
    EXPECT_EQ(title(value), "Object Value");
    EXPECT_FALSE(highlighted(value));
    ctrlKey(90);  // the Global's
    EXPECT_EQ(title(global), "Global");
    EXPECT_FALSE(highlighted(global));
    EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "after the undos";
    ctrlKey(89);
    EXPECT_EQ(title(global), "lives");
    EXPECT_TRUE(highlighted(global));
    EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "after the redo";
    window->cancel();
}

// List Each is ticked as a trigger but rests in the plain skin, like the
// Number beside it; the Always trigger rests in the trigger skin.
TEST_F(NodeChanges, ListEachRestsInThePlainSkin) {
    auto window = openFor("Pebble");
    ASSERT_TRUE(window);
    auto each = add(window, "List Each", -200, -224);
    auto number = add(window, "Number", 0, -224);
    auto always = add(window, "Always", 200, -224);
    ASSERT_TRUE(each && number && always);
    steps(70);  // past the flash each new node gets
    EXPECT_TRUE(each->isTrigger);
    EXPECT_EQ(each->slicedRect->get_slices().get(), logic::Node::nineSlice.get())
        << (each->slicedRect->get_slices().get() == logic::Node::nineSliceActive.get() ? "active" : "trigger?");
    EXPECT_EQ(always->slicedRect->get_slices().get(), logic::Node::nineSliceTrigger.get());
    EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "at rest";
    // As drawn: the body's middle has the plain node's colour, not the trigger's.
    auto body = [&](const logic::Node::Ptr& n) { return rgb(onStage(n, 95, 14)); };
    EXPECT_EQ(body(each), body(number));
    EXPECT_NE(body(each), body(always));
    window->cancel();
}

// After live play the Switch shows its start state again, not the state the
// watched objects left it in.
TEST_F(NodeChanges, SwitchShowsItsStartStateWhenLivePlayStops) {
    auto window = openFor("Pebble");
    ASSERT_TRUE(window);
    auto always = add(window, "Always", -200, -224);
    auto sw = add(window, "Switch", 100, -224);
    ASSERT_TRUE(always && sw);
    link(always, sw, 0, 1);  // every frame into "on"
    ASSERT_EQ(sw->inputs[1]->links.size(), 1u);
    ASSERT_TRUE(sw->icon);
    EXPECT_EQ(sw->icon->get_scaleY(), 1);
    window->livePlay();
    steps(5);
    EXPECT_EQ(sw->icon->get_scaleY(), -1);  // on, for the objects played
    window->liveStop();
    steps(3);
    EXPECT_FALSE(Builder::live);
    EXPECT_EQ(sw->icon->get_scaleY(), 1);
    EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "after live play";
    window->cancel();
}

// Errors met while playing live fill the node's error balloon and open it:
// an Animation node of a class without animations, and an Open URL node
// without an address or with one the platform refuses.
TEST_F(NodeChanges, ErrorsMetInLivePlayOpenTheNodesBalloon) {
    struct Case {
        std::string className;
        std::string kind;
        std::string typed;  // typed into the Open URL panel; empty: nothing
        std::string shown;
    };
    const std::vector<Case> table = {
        {"Wall", "Animation", "", "No animation selected"},
        {"Pebble", "Open URL", "", "No URL set"},
        {"Ground", "Open URL", "hxxp://nowhere", "address refused (only http and https open): hxxp://nowhere"},
    };
    bool opened = false;
    for (const auto& c : table) {
        SCOPED_TRACE(c.kind + " " + c.shown);
        if (!opened) Editor::open({"--windowed", "--size", "960x640"});
        opened = true;
        auto window = reopen(c.className);
        ASSERT_TRUE(window);
        auto always = add(window, "Always", -200, -224);
        auto node = add(window, c.kind, 100, -224);
        ASSERT_TRUE(always && node);
        link(always, node);
        ASSERT_EQ(node->inputs[0]->links.size(), 1u);
        if (!c.typed.empty()) {
            clickNode(node);
            auto host = ui::NodeProperties::current;
            ASSERT_TRUE(host);
            auto panel = std::dynamic_pointer_cast<ui::nodeproperties::LinkProperties>(host->layout);
            ASSERT_TRUE(panel);
            typeInto(panel->urlValue, c.typed);
            clickOn(host->okBtn);
        }
        // What drawing showed (the class has no animation at all) is clicked away.
        auto popup = std::dynamic_pointer_cast<ui::NodeErrorPopup>(node->errorPopup);
        if (popup && popup->sprite->get_visible()) {
            auto mid = popup->sprite->localToGlobal(display::Point(popup->sprite->get_width() / 2, 20));
            click(mid.x, mid.y);
            steps(2);
        }
        ASSERT_FALSE(node->errorMessage);
        window->livePlay();
        steps(4);
        EXPECT_EQ(node->errorMessage, std::optional<std::string>(c.shown));
        EXPECT_TRUE(balloonShows(node, c.shown));
            screenshot("played-error-" + c.kind);
        window->liveStop();
        steps(2);
        // Pins lit by the signals of play rest again; the error stays shown.
        EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "after the error";
        window->cancel();
        steps(2);
    }
}

// Links moved into a new bundle, and out again by undoing it, keep their
// value indicator on the canvas that shows them, so live play shows values.
TEST_F(NodeChanges, BundledLinksShowValuesInLivePlayAndAfterUndo) {
    auto window = openFor("Pebble");
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto always = add(window, "Always", -200, -224);
    auto number = add(window, "Number", 50, -224);
    ASSERT_TRUE(always && number);
    link(always, number, 0, 1);  // "get": the number goes on
    ASSERT_EQ(always->outputs[0]->links.size(), 1u);
    auto theLink = always->outputs[0]->links[0];
    ASSERT_TRUE(theLink->indicator);

    // Rubber band round both, "Bundle".
    window->selectMode();
    auto tl = onStage(always, -20, -20), br = onStage(number, 130, 60);
    press(tl.x, tl.y);
    move(br.x, br.y);
    release(br.x, br.y);
    ASSERT_TRUE(ui::Workbench::selectMenu);
    choose(ui::Workbench::selectMenu, "Bundle");
    ASSERT_EQ(history(window).front()["command"], "bundleNodes");
    auto bundle = logic::NodeGroup::byId(always->get_group());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(theLink->indicator->get_parent(), bundle->childWorkbench->sprite);
    EXPECT_TRUE(testsupport::canvasShowsAll(cls->workbench)) << "after bundling";

    auto showsValue = [&] {
        return theLink->indicator->get_visible() && theLink->indicator->get_stage() &&
               theLink->indicatorLabel->get_text() == "1";
    };
    bundle->zoomIn();
    steps(70);  // past the cross-fade
    EXPECT_TRUE(testsupport::canvasShowsAll(bundle->childWorkbench)) << "the bundle opened";
    window->livePlay();
    steps(5);
    EXPECT_TRUE(showsValue());
    screenshot("bundle-live");
    window->liveStop();
    steps(2);
    EXPECT_TRUE(testsupport::canvasShowsAll(bundle->childWorkbench)) << "after live play in the bundle";
    bundle->zoomOut();
    steps(2);

    // Undone, the link is back on the class's canvas, and so is its value.
    ctrlKey(90);
    ASSERT_TRUE(logic::NodeGroup::emptyGroupId(always->get_group()));
    ASSERT_EQ(always->outputs[0]->links.size(), 1u);
    EXPECT_EQ(theLink->indicator->get_parent(), cls->workbench->sprite);
    EXPECT_TRUE(testsupport::canvasShowsAll(cls->workbench)) << "after undoing the bundling";
    window->livePlay();
    steps(5);
    EXPECT_TRUE(showsValue());
    window->liveStop();
    steps(2);
    EXPECT_TRUE(testsupport::canvasShowsAll(cls->workbench)) << "after live play";
    window->cancel();
}

// Notes that become empty hide the notes icon; undoing a notes edit whose
// balloon was open brings back the balloon flag with the notes.
TEST_F(NodeChanges, NotesIconAndBalloonFlagThroughUndo) {
    auto window = openFor("Pebble");
    ASSERT_TRUE(window);
    auto node = add(window, "Number", -200, -224);
    ASSERT_TRUE(node && node->notesIcon);
    EXPECT_FALSE(node->notesIcon->visible);
    auto typeNotes = [&](const std::string& text) {
        writeNotes(node, text);
        ASSERT_EQ(history(window).front()["command"], "updateNode");
        EXPECT_TRUE(testsupport::canvasShows(node)) << "after the notes '" << text << "'";
    };
    auto undo = [&] {
        ctrlKey(90);
        EXPECT_TRUE(testsupport::canvasShowsAll(ui::Workbench::get_inFocus())) << "after undo";
    };

    // Notes, then their balloon opened with a click on the notes icon.
    typeNotes("remember");
    EXPECT_TRUE(node->notesIcon->visible);
    auto icon = onStage(node, logic::Node::FULL_WIDTH - 11 + 9, 5 + 9);
    move(icon.x, icon.y);
    click(icon.x, icon.y);
    steps(2);
    ASSERT_TRUE(node->notesPopup);
    ASSERT_EQ(node->n_o, 1);
    EXPECT_TRUE(testsupport::canvasShows(node)) << "with the balloon open";

    // The notes cleared in the panel close the balloon; undo brings both back.
    typeNotes("");
    EXPECT_FALSE(node->get_notes());
    EXPECT_EQ(node->n_o, 0);
    EXPECT_FALSE(node->notesIcon->visible);
    undo();
    EXPECT_EQ(node->get_notes(), std::optional<std::string>("remember"));
    EXPECT_TRUE(node->notesIcon->visible);
    EXPECT_EQ(node->n_o, 1);
    EXPECT_EQ(node->data()["n_o"], 1);

    // A node pasted with empty notes (as records may carry them) shows no
    // icon; notes typed and undone take it back to empty, and the icon away.
    auto canvas = ui::Workbench::get_inFocus();
    auto& nodes = window->entityClass->behaviorComponent->nodes;
    auto before = nodes;
    const std::string pasted =
        R"({"data": {"behavior": {"v": "2", "links": [], "nodes": [{"id": "n1", "behaviorType": "logic.logic.Value",)"
        R"( "name": "Number", "inputCount": 3, "outputCount": 1, "x": 100, "y": -224, "notes": ""}]}}})";
    ASSERT_EQ(canvas->pasteCallback(pasted), std::nullopt);
    steps(2);
    logic::Node::Ptr plain;
    for (const auto& [n, _] : nodes)
        if (!before.count(n)) plain = n;
    ASSERT_TRUE(plain && plain->notesIcon);
    EXPECT_EQ(plain->get_notes(), std::optional<std::string>(""));
    EXPECT_FALSE(plain->notesIcon->visible);
    EXPECT_TRUE(testsupport::canvasShowsAll(canvas)) << "after the paste";
    node = plain;
    typeNotes("later");
    EXPECT_TRUE(plain->notesIcon->visible);
    undo();
    EXPECT_EQ(plain->get_notes(), std::optional<std::string>(""));
    EXPECT_FALSE(plain->notesIcon->visible);
    window->cancel();
}

}  // namespace
