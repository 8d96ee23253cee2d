/*
 * Offers the library's classes in a picker and writes the chosen class and the orientation flag to
 * the node when the panel commits.
 */
#include "ui/nodeproperties/AttachmentProperties.h"

#include <vector>

#include "core/EntityClass.h"
#include "game/Library.h"
#include "game/World.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<AttachmentProperties> AttachmentProperties::create(
    const std::shared_ptr<logic::components::Attachment>& node) {
    return make<AttachmentProperties>(node, "Attacher");
}

void AttachmentProperties::populate() {
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    // Without a library the list stays empty and the panel still opens.
    if (auto library = game::World::get_instance()->library) classes = library->get_allFG();
    picker = Pickers::classList(vBox, "Type to Attach", classes, node->get_entityClassId());
    rotate = addCheckBox("Match Orientation", node->rotate);
}

void AttachmentProperties::commit() {
    picker->removeList();
    // The id is optional: if the picker yields none, the node keeps its present class, whereas the
    // orientation flag is written regardless.
    if (auto id = Pickers::selectedClassId(picker)) node->set_entityClassId(*id);
    node->rotate = rotate->get_selected();
}

}  // namespace ui::nodeproperties
