/*
 * Chooses the coordinate system of a mouse move trigger through two radio buttons backed by one
 * boolean. A click runs update, which commits immediately.
 */
#include "ui/nodeproperties/MouseMoveProperties.h"

#include "util/Log.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<MouseMoveProperties> MouseMoveProperties::create(
    const std::shared_ptr<logic::triggers::MouseMove>& node) {
    return make<MouseMoveProperties>(node, "MouseMove");
}

void MouseMoveProperties::populate() {
    screenCoords = addRadio("Use screen coordinates", !node->gameCoords, on(&MouseMoveProperties::update));
    gameCoords = addRadio("Use game coordinates", node->gameCoords, on(&MouseMoveProperties::update));
}

void MouseMoveProperties::update() {
    LOG("update MouseMove setting:", gameCoords->get_selected() ? "game coords" : "screen coords");
    commit();
}

// Screen coordinates are simply gameCoords being false, so reading one button is enough.
void MouseMoveProperties::commit() { node->gameCoords = gameCoords->get_selected(); }

}  // namespace ui::nodeproperties
