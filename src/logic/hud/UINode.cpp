/*
 * Gives HUD nodes a widget with a saved position that can be dragged in build mode. setupUI reads
 * the position, sets up the node and registers it with its class; a derived class assigns comp and
 * then calls createComponent here to place it and listen for the mouse. comp_x and comp_y are in
 * saved coordinates, while the widget stands at those minus legacyShift, so each crossing between
 * the two must apply the shift. A drag runs from onMouseDownComp to onMouseUpStage, which stores
 * the new place and has the class save it.
 */
#include "logic/hud/UINode.h"

#include <cmath>
#include <limits>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "game/World.h"
#include "appstate/Grid.h"
#include "util/Log.h"

namespace logic::hud {

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2. NaN and infinities give 0, and 3e9 gives
// 2147483647. The limits are tested before the cast, since casting a double outside the int32_t
// range is undefined.
int32_t UINode::whole(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

// Subtract it to go from saved to widget coordinates, add it to go back: with a shift of 16, a
// saved 100 is shown at 84. Worlds above version 1 have no shift.
math::Vector2D UINode::legacyShift() {
    if (game::World::get_instance()->vantrelVersion > 1) return {0, 0};
    return {static_cast<double>(Grid::get_size()) * core::Entity::legacyOffsetX,
            static_cast<double>(Grid::get_size()) * core::Entity::legacyOffsetY};
}

// Uses shared_from_this, so the node must already be owned by a shared_ptr; it cannot be called
// from a constructor.
void UINode::setupUI(const Json* record, int32_t nIn, int32_t nOut, const std::vector<int32_t>* inTypes,
                     const std::vector<int32_t>* outTypes) {
    comp_x = 0;
    comp_y = 0;
    // Read first: the component may be built as the node enters the table.
    if (record) readPosition(*record);
    setup(record, nIn, nOut, inTypes, outTypes);
    if (auto cls = entityClass.lock()) cls->addUINode(std::static_pointer_cast<UINode>(shared_from_this()));
    Grid::flashUILayer();
}

// A coordinate that is missing or not a number becomes 0, and fractions are cut. A record that is
// not an object leaves the position as it was.
void UINode::readPosition(const Json& record) {
    if (!record.is_object()) return;
    auto read = [&](const char* key) {
        auto it = record.find(key);
        return it != record.end() && it->is_number() ? whole(it->get<double>()) : 0;
    };
    comp_x = read("comp_x");
    comp_y = read("comp_y");
}

void UINode::readSettings(const Json& record) {
    Node::readSettings(record);
    const int32_t x = comp_x, y = comp_y;
    readPosition(record);
    // Moved only by a new position: a kind may place its component itself.
    if (!comp || (x == comp_x && y == comp_y)) return;
    auto shift = legacyShift();
    comp->set_x(comp_x - shift.x);
    comp->set_y(comp_y - shift.y);
}

// Does nothing unless the derived class has assigned comp first.
void UINode::createComponent() {
    if (!comp) return;
    comp->set_buttonMode(true);
    auto self = std::static_pointer_cast<UINode>(shared_from_this());
    // Removing before adding keeps a repeated call on the same widget from leaving two listeners.
    comp->removeEventListener(display::MouseEvent::MOUSE_DOWN, self, &UINode::onMouseDownComp);
    // Weak: the component must not keep its node alive.
    comp->addEventListener(display::MouseEvent::MOUSE_DOWN, self, &UINode::onMouseDownComp, false, 0, true);
    auto shift = legacyShift();
    comp->set_x(comp_x - shift.x);
    comp->set_y(comp_y - shift.y);
}

// Drops the reference only; a derived class that must take its widget off the parent does so
// before calling this.
void UINode::destroyComponent() { comp.reset(); }

// Hands the keyboard focus back to the world, so that key events go to the game again.
void UINode::close(display::Event*) {
    auto world = game::World::get_instance();
    if (auto stage = world->get_stage()) {
        stage->set_stageFocusRect(false);
        stage->set_focus(world);
    }
}

// Moves the widget without touching comp_x and comp_y. A view 800 wide and a widget 301 wide give
// 249.5, cut to 249.
void UINode::center() {
    if (!comp) return;
    auto world = game::World::get_instance();
    comp->set_x(whole(world->get_viewWidth() * 0.5 - comp->get_width() * 0.5));
    comp->set_y(whole(world->get_viewHeight() * 0.5 - comp->get_height() * 0.5));
}

// The widget takes the mouse while editing, where it can be dragged, and lets it go in play.
void UINode::reset(bool editing) {
    if (!comp) return;
    comp->set_buttonMode(editing);
    comp->set_mouseEnabled(editing);
    comp->set_mouseChildren(editing);
}

void UINode::cleanup(Json* removedNodes, Json* removedLinks) {
    Node::cleanup(removedNodes, removedLinks);
    if (comp)
        if (auto parent = comp->get_parent()) parent->removeChild(comp);
    if (auto cls = entityClass.lock()) cls->removeUINode(std::static_pointer_cast<UINode>(shared_from_this()));
    // A removed node's widget goes with it.
    if (comp) destroyComponent();
}

// A live widget's own position is saved, with the shift added back; the stored coordinates serve
// when there is none.
Node::Json UINode::data(Json record, bool withState) const {
    if (!record.is_object()) record = Json::object();
    if (comp) {
        auto shift = legacyShift();
        record["comp_x"] = comp->get_x() + shift.x;
        record["comp_y"] = comp->get_y() + shift.y;
    } else {
        record["comp_x"] = comp_x;
        record["comp_y"] = comp_y;
    }
    return Node::data(std::move(record), withState);
}

void UINode::onMouseDownComp(display::MouseEvent& event) {
    LOG("ui node mouse down:", toString());
    if (BuilderState::mode != BuilderState::BUILD_MODE || !comp) return;
    startPos = math::Vector2D{comp->get_x(), comp->get_y()};
    auto stage = comp->get_stage();
    if (stage) {
        // The release is awaited on the stage, since the pointer may be off the widget by then.
        // The stage is remembered so that the listener is removed from the same one.
        _dragStage = stage;
        stage->addEventListener(display::MouseEvent::MOUSE_UP, std::static_pointer_cast<UINode>(shared_from_this()),
                                &UINode::onMouseUpStage, false, 0, true);
    }
    comp->startDrag(false);
    event.stopImmediatePropagation();
    // The cell cursor would otherwise sit under the dragged component.
    if (Grid::instance) Grid::instance->set_cursorVisible(false);
}

void UINode::onMouseUpStage(display::MouseEvent& event) {
    // Done before any early return, so the listener goes even if the mode has changed or the
    // widget has vanished during the drag.
    if (auto stage = _dragStage.lock())
        stage->removeEventListener(display::MouseEvent::MOUSE_UP,
                                   std::static_pointer_cast<UINode>(shared_from_this()), &UINode::onMouseUpStage);
    _dragStage.reset();
    if (BuilderState::mode != BuilderState::BUILD_MODE) return;
    if (!comp) {
        LOG("ERROR - UINode onMouseUpStage called with null component!");
        return;
    }
    if (Grid::instance) Grid::instance->set_cursorVisible(true);
    comp->stopDrag();
    comp->set_x(whole(comp->get_x()));
    comp->set_y(whole(comp->get_y()));
    // Kept in saved coordinates, so a rebuilt component of a legacy game
    // lands where it was dropped instead of one shift further.
    auto shift = legacyShift();
    comp_x = whole(comp->get_x() + shift.x);
    comp_y = whole(comp->get_y() + shift.y);
    if (!startPos) return;
    // A click that did not move the widget ends here, so it does not make the class save.
    if (comp->get_x() == startPos->x && comp->get_y() == startPos->y) return;
    startPos.reset();
    if (auto cls = entityClass.lock()) cls->saveBehaviors();
    event.stopImmediatePropagation();
}

}  // namespace logic::hud
