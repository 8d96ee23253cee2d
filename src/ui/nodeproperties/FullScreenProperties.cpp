/*
 * Offers the node's scale mode as five radio buttons, each standing for one value of smIdx.
 * Populate ticks the button that matches the stored value, and a click runs update, which turns
 * the ticked button back into its number.
 */
#include "ui/nodeproperties/FullScreenProperties.h"

#include "game/Level.h"
#include "game/World.h"
#include "render/IRenderSurface.h"
#include "appstate/Grid.h"
#include "ui/GridPreviews.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<FullScreenProperties> FullScreenProperties::create(
    const std::shared_ptr<logic::components::FullScreen>& node) {
    return make<FullScreenProperties>(node, "FullScreen");
}

void FullScreenProperties::populate() {
    auto click = on(&FullScreenProperties::update);
    letterbox = addRadio("Letterbox", node->smIdx == 2, click);
    expand = addRadio("Expand", node->smIdx == 4, click);
    stretch = addRadio("Stretch", node->smIdx == 3, click);
    zoom = addRadio("Zoom", node->smIdx == 1, click);
    none = addRadio("None", node->smIdx == 0, click);
}

void FullScreenProperties::update() {
    // The two lists pair up by position and must agree with the values tested in populate: Expand,
    // second here, gives 4. With no button ticked the node keeps its index.
    if (auto index = firstSelected({letterbox, expand, stretch, zoom, none}, {2, 4, 3, 1, 0})) node->smIdx = *index;
}

}  // namespace ui::nodeproperties
