#pragma once
// The packaged game in a 960x640 window with the behaviour editor open, for
// tests of the editor over the game's own content, and what they do on its
// canvas with the pointer and keys.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "EditorFixture.h"
#include "appstate/MainState.h"
#include "display/Point.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/editor/EditorHooks.h"
#include "ui/nodeproperties/PropertyLayout.h"
#include "widgets/Label.h"
#include "widgets/TextArea.h"
#include "widgets/WheelMenu.h"

namespace behaviortest {

class PebbleBehaviors : public editortest::Editor {
protected:
    PebbleBehaviors() { shotFolder = "behavior-shots"; }

    std::shared_ptr<core::EntityClass> classNamed(const std::string& name) {
        return game::World::get_instance()->library->byName(name);
    }
    // The behaviour window of the class, opened as its editor opens it.
    std::shared_ptr<ui::behavior::BehaviorWindow> openFor(const std::shared_ptr<core::EntityClass>& cls) {
        auto opened = ui::EditorHooks::openBehaviorWindow(MainState::overlay, cls, nullptr);
        steps(3);
        return std::dynamic_pointer_cast<ui::behavior::BehaviorWindow>(opened);
    }
    // The editor open, and the behaviour window of the packaged "Pebble" class.
    std::shared_ptr<ui::behavior::BehaviorWindow> openPebble() {
        Editor::open({"--windowed", "--size", "960x640"});
        auto cls = classNamed("Pebble");
        return cls ? openFor(cls) : nullptr;
    }

    display::Point onStage(const logic::Node::Ptr& node, double x, double y) {
        return node->sprite->localToGlobal(display::Point(x, y));
    }
    // Drags a link from output `o` of `from` onto input `i` of `to`.
    void link(const logic::Node::Ptr& from, const logic::Node::Ptr& to, size_t o = 0, size_t i = 0) {
        const auto& out = from->outputs.at(o);
        const auto& in = to->inputs.at(i);
        auto a = onStage(from, out->offset.x + 5, out->offset.y + 3);
        move(a.x - 6, a.y);
        move(a.x, a.y);
        stage().handleMouseDown(a.x, a.y);
        steps(1);
        auto b = onStage(to, in->offset.x + 10, in->offset.y + 3);
        move(b.x + 20, b.y);
        move(b.x, b.y);
        release(b.x, b.y);
        steps(2);
    }
    // A click on the node's title: opens its panel.
    void clickNode(const logic::Node::Ptr& node) {
        auto p = onStage(node, 60, 8);
        move(p.x, p.y);
        click(p.x, p.y);
        steps(2);
    }
    // Notes typed into the node's panel, which OK closes.
    void writeNotes(const logic::Node::Ptr& node, const std::string& text) {
        clickNode(node);
        auto host = ui::NodeProperties::current;
        ASSERT_TRUE(host && host->layout);
        clickOn(host->layout->noteButton);
        typeInto(host->layout->notes, text);
        clickOn(host->okBtn);
    }
    void ctrlKey(uint32_t code, bool shift = false) {
        stage().setModifiers(true, false, shift);
        stage().handleKeyDown(code, 0);
        stage().handleKeyUp(code, 0);
        stage().setModifiers(false, false, false);
        steps(1);
    }
    // Presses and releases in the middle of a wheel menu's segment: segment 0
    // begins straight up, the others follow clockwise.
    void choose(const std::shared_ptr<widgets::WheelMenu>& menu, int segment) {
        const double count = static_cast<double>(menu->get_buttons().size());
        const double angle = ((segment + 0.5) / count - 0.25) * 2 * std::numbers::pi;
        auto centre = menu->localToGlobal(display::Point(0, 0));
        const double x = centre.x + std::cos(angle) * ui::Workbench::MENU_ICON;
        const double y = centre.y + std::sin(angle) * ui::Workbench::MENU_ICON;
        press(x, y);
        release(x, y);
        steps(2);
        EXPECT_EQ(menu->get_selectedIndex(), segment);
    }
    // Presses and releases on the word a wheel menu's segment shows, as a
    // user picks "Bundle" by its label.
    void choose(const std::shared_ptr<widgets::WheelMenu>& menu, const std::string& label) {
        ASSERT_TRUE(menu && menu->get_visible());
        const auto& buttons = menu->get_buttons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            auto word = std::dynamic_pointer_cast<widgets::Label>(buttons[i]->get_icon());
            if (!word || word->get_text() != label) continue;
            auto box = word->getBounds(nullptr);
            const double x = box.x + box.width / 2, y = box.y + box.height / 2;
            move(x, y);
            press(x, y);
            release(x, y);
            steps(2);
            EXPECT_EQ(menu->get_selectedIndex(), static_cast<int>(i)) << "the press on '" << label << "' chose another";
            return;
        }
        FAIL() << "no segment of the menu reads '" << label << "'";
    }
    uint32_t rgb(int x, int y) { return pixel(x, y) & 0xFFFFFF; }
    uint32_t rgb(const display::Point& p) { return rgb(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

}  // namespace behaviortest
