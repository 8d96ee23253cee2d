/*
 * Lets the user name a message and choose who receives it. populate derives the radio buttons and
 * pickers from the node's flags and ids, update keeps the name, status and enabled controls in
 * step while the user edits, and commit stores the targets. The pickers count as a choice only
 * through the "Choose objects" button, which enables them.
 */
#include "ui/nodeproperties/MessageProperties.h"

#include "display/Event.h"
#include "display/Listener.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<MessageProperties> MessageProperties::create(const std::shared_ptr<logic::components::Message>& node) {
    auto panel = make<MessageProperties>(node, "Message");
    panel->h = 200;
    return panel;
}

void MessageProperties::populate() {
    auto change = on(&MessageProperties::update);
    labelValue = addInput(node->msg, change, nullptr, 190, 32);
    myself = addRadio("Send to myself", node->sendToSelf, change);
    contacted = addRadio("Send to last contacted object", node->sendToLastContacted, change);
    attached = addRadio("Send to all attached objects", node->sendToAttached, change);
    reply = addRadio("Reply to last Message", node->sendReply, change);
    // This choice has no flag in the test: it is selected when the other four are all false.
    entities = addRadio("Choose objects to send to",
                        !(node->sendToSelf || node->sendToLastContacted || node->sendToAttached || node->sendReply),
                        change);
    entityClassPicker = Pickers::classPicker(vBox, -1, node->targetClassId);
    // The object picker is built from the class picker, so the class picker must exist first.
    entityPicker = Pickers::objectPicker(true, entityClassPicker, node->targetEntityId);
    for (const auto& picker : {entityClassPicker, entityPicker}) {
        picker->setSize(190, 32);
        picker->set_enabled(entities->get_selected());
        watch(picker, "select");
    }
}

void MessageProperties::update() {
    if (touched(labelValue)) node->msg = labelValue->get_text();
    node->set_status(node->msg);
    // Index -1 deselects, so choosing the last contacted object empties both pickers.
    if (contacted->get_selected()) {
        entityClassPicker->set_selectedIndex(-1);
        entityPicker->set_selectedIndex(-1);
    }
    entityClassPicker->set_enabled(entities->get_selected());
    entityPicker->set_enabled(entities->get_selected());
    vBox->invalidate();
}

void MessageProperties::commit() {
    entityPicker->removeList();
    entityClassPicker->removeList();
    if (touched(labelValue)) {
        node->set_status(labelValue->get_text());
        node->msg = labelValue->get_text();
    }
    // A new class refills the object list, so the object follows either picker.
    const bool aimed = touchedAny({entityClassPicker, entityPicker});
    const bool addressed = touchedAny({myself, contacted, attached, reply, entities});
    // Holds no value when the picker yields no object id; the stored targetEntityId then stays
    // unchanged.
    const auto objectId = Pickers::selectedObjectId(entityPicker);
    if (aimed) {
        if (auto classId = Pickers::selectedClassId(entityClassPicker)) node->targetClassId = *classId;
        if (objectId) node->targetEntityId = *objectId;
    }
    // An id of 12 gives true; no id, 0 or a negative id gives false.
    if (aimed || addressed) node->sendToEntity = objectId && *objectId > 0;
    // A change in the pickers alone ends here and leaves the four target flags untouched.
    if (!addressed) return;
    // With just "Choose objects" selected, all four flags become false, which is how populate
    // recognises that choice when the panel opens again.
    node->sendToLastContacted = contacted->get_selected();
    node->sendToSelf = myself->get_selected();
    node->sendToAttached = attached->get_selected();
    node->sendReply = reply->get_selected();
}

}  // namespace ui::nodeproperties
