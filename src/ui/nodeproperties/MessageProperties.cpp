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
    entities = addRadio("Choose objects to send to",
                        !(node->sendToSelf || node->sendToLastContacted || node->sendToAttached || node->sendReply),
                        change);
    entityClassPicker = Pickers::classPicker(vBox, -1, node->targetClassId);
    entityPicker = Pickers::objectPicker(true, entityClassPicker, node->targetEntityId);
    for (const auto& picker : {entityClassPicker, entityPicker}) {
        picker->setSize(190, 32);
        picker->set_enabled(entities->get_selected());
        picker->addEventListener("select", display::Listener(picker, "touch", on(&MessageProperties::markTouched)),
                                 false, 0, true);
    }
}

void MessageProperties::markTouched() { touched = true; }

void MessageProperties::update() {
    touched = true;
    node->msg = labelValue->get_text();
    node->set_status(node->msg);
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
    if (!touched) return;
    node->sendToEntity = false;
    node->set_status(labelValue->get_text());
    node->msg = labelValue->get_text();
    if (auto classId = Pickers::selectedClassId(entityClassPicker)) node->targetClassId = *classId;
    if (auto objectId = Pickers::selectedObjectId(entityPicker)) {
        node->targetEntityId = *objectId;
        if (*objectId > 0) node->sendToEntity = true;
    }
    node->sendToLastContacted = contacted->get_selected();
    node->sendToSelf = myself->get_selected();
    node->sendToAttached = attached->get_selected();
    node->sendReply = reply->get_selected();
}

}  // namespace ui::nodeproperties
