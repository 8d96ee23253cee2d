/*
 * Edits a mailbox's message name in one text box. While the user types, update shows the text as
 * the node's status; commit then passes it to updateMessage.
 */
#include "ui/nodeproperties/MailboxProperties.h"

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

std::shared_ptr<MailboxProperties> MailboxProperties::create(const std::shared_ptr<logic::components::Mailbox>& node) {
    return make<MailboxProperties>(node, "Mailbox");
}

void MailboxProperties::populate() {
    labelValue = addInput(node->msg, on(&MailboxProperties::update), nullptr, 116, 32);
}

// Touches the status alone, so half-typed names never reach updateMessage from here.
void MailboxProperties::update() {
    // The mailbox keeps its registered name until the panel commits.
    node->set_status(labelValue->get_text());
}

void MailboxProperties::commit() {
    // An unedited box skips the call, leaving the current message name as it is.
    if (touched(labelValue)) node->updateMessage(labelValue->get_text());
}

}  // namespace ui::nodeproperties
