/*
 * Shows the node's start text in a text area and copies it back at commit; typing in between
 * leaves the node alone.
 */
#include "ui/nodeproperties/TextBlockProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<TextBlockProperties> TextBlockProperties::create(const std::shared_ptr<logic::data::TextBlock>& node) {
    return make<TextBlockProperties>(node, "Text");
}

void TextBlockProperties::populate() {
    textValue = widgets::TextArea::create(vBox, 0, 0, node->get_startVal());
    textValue->setSize(190, 64);
}

// Writes whatever the field holds, unchanged or empty text included; populate must have run, since
// it creates textValue.
void TextBlockProperties::commit() { node->set_startVal(textValue->get_text()); }

}  // namespace ui::nodeproperties
