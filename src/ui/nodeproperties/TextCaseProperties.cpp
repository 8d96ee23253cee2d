/*
 * Maps three radio buttons to the node's mode numbers 0, 1 and 2 and back; clicks and commit both
 * end in update.
 */
#include "ui/nodeproperties/TextCaseProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"

namespace ui::nodeproperties {

std::shared_ptr<TextCaseProperties> TextCaseProperties::create(const std::shared_ptr<logic::data::TextCase>& node) {
    auto panel = make<TextCaseProperties>(node, "TextCase");
    panel->h = 200;
    return panel;
}

void TextCaseProperties::populate() {
    upper = addRadio("Uppercase", node->mode == 0, on(&TextCaseProperties::update));
    lower = addRadio("Lowercase", node->mode == 1, on(&TextCaseProperties::update));
    ucfirst = addRadio("Uppercase first letter", node->mode == 2, on(&TextCaseProperties::update));
}

// The two lists pair up by position, so a selected ucfirst, third in the first list, stores 2. A
// stored mode outside 0 to 2 selects no button, and commit then leaves it as it is.
void TextCaseProperties::update() {
    if (auto mode = firstSelected({upper, lower, ucfirst}, {0, 1, 2})) node->mode = *mode;
}

void TextCaseProperties::commit() { update(); }

}  // namespace ui::nodeproperties
