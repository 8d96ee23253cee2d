/*
 * Links the List Order controls to the node: populate fills them from the node, each click runs
 * update, and commit runs the same update again. Mode numbers 1, 2 and 3 stand for sort, reverse
 * and shuffle in both directions.
 */
#include "ui/nodeproperties/ListOrderProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"

namespace ui::nodeproperties {

std::shared_ptr<ListOrderProperties> ListOrderProperties::create(const std::shared_ptr<logic::data::ListOrder>& node) {
    return make<ListOrderProperties>(node, "ListOrder");
}

void ListOrderProperties::populate() {
    sort = addRadio("Sort List", node->get_mode() == 1, on(&ListOrderProperties::update));
    reverse = addRadio("Reverse List", node->get_mode() == 2, on(&ListOrderProperties::update));
    shuffle = addRadio("Shuffle List", node->get_mode() == 3, on(&ListOrderProperties::update));
    copy = addCheckBox("Copy before modifying", node->copy, on(&ListOrderProperties::update));
    // Built after the radio buttons because it reads sort: a stored flag beside mode 2 shows
    // unticked.
    numeric = addCheckBox("Sort text as numbers", node->numSort && sort->get_selected(),
                          on(&ListOrderProperties::update));
    numeric->set_enabled(sort->get_selected());
}

void ListOrderProperties::update() {
    numeric->set_enabled(sort->get_selected());
    // Clearing comes before the writes: switching from sort to shuffle unticks the box, so numSort
    // becomes false and the mode 3.
    if (!sort->get_selected()) numeric->set_selected(false);
    if (touched(copy)) node->copy = copy->get_selected();
    if (touchedAny({numeric, sort, reverse, shuffle})) node->numSort = numeric->get_selected();
    if (auto mode = firstSelected({sort, reverse, shuffle}, {1, 2, 3})) node->set_mode(*mode);
}

void ListOrderProperties::commit() { update(); }

}  // namespace ui::nodeproperties
