/*
 * Lets the user pick how two texts are compared and edit the first of them. Clicks save the
 * comparison at once through update; the text has no handler and reaches the node in commit, which
 * runs update first.
 */
#include "ui/nodeproperties/TextCompareProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"

namespace ui::nodeproperties {

std::shared_ptr<TextCompareProperties> TextCompareProperties::create(
    const std::shared_ptr<logic::data::TextCompare>& node) {
    auto panel = make<TextCompareProperties>(node, "TextCompare");
    panel->h = 200;
    return panel;
}

void TextCompareProperties::populate() {
    addLabel("A:");
    haystack = addInput(node->hsv, nullptr, nullptr, 116, 32);
    match = addRadio("A is equal to B", node->mode == 0, on(&TextCompareProperties::update));
    containsStr = addRadio("A contains B", node->mode == 1, on(&TextCompareProperties::update));
    containsRev = addRadio("B contains A", node->mode == 3, on(&TextCompareProperties::update));
    startsWith = addRadio("A starts with B", node->mode == 2, on(&TextCompareProperties::update));
}

// Button and mode pair up by position in these lists, not by place on screen: containsRev is shown
// third but listed fourth, so it stores 3, the same number populate tests for it.
void TextCompareProperties::update() {
    if (auto mode = firstSelected({match, containsStr, startsWith, containsRev}, {0, 1, 2, 3})) node->mode = *mode;
}

void TextCompareProperties::commit() {
    update();
    node->hsv = haystack->get_text();
}

}  // namespace ui::nodeproperties
