/*
 * Offers one check box for a Once trigger and copies it to the node at commit.
 */
#include "ui/nodeproperties/OnceProperties.h"

#include "core/EntityClass.h"
#include "widgets/CheckBox.h"

namespace ui::nodeproperties {

std::shared_ptr<OnceProperties> OnceProperties::create(const std::shared_ptr<logic::triggers::Once>& node) {
    return make<OnceProperties>(node, "Once");
}

void OnceProperties::populate() {
    auto cls = node->entityClass.lock();
    // Returning here leaves the pointer null, which commit tests. A node whose class is gone still
    // gets the box.
    if (cls && cls->persistence == "none") return;
    resetOnLevelStart = addCheckBox("Reset on level start", node->resetOnLevelStart);
    resetOnLevelStart->setSize(150, 32);
}

void OnceProperties::commit() {
    if (resetOnLevelStart) node->resetOnLevelStart = resetOnLevelStart->get_selected();
}

}  // namespace ui::nodeproperties
