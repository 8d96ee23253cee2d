#include "ui/nodeproperties/AlertProperties.h"

#include "display/Sprite.h"
#include "ui/ColorChooserEnhanced.h"
#include "util/Numbers.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<AlertProperties> AlertProperties::create(const std::shared_ptr<logic::hud::Alert>& node) {
    auto panel = make<AlertProperties>(node, "Alert");
    panel->h = 190;
    if (panel->node->comp) panel->node->comp->set_visible(true);
    panel->fadeBG = true;
    return panel;
}

void AlertProperties::populate() {
    header = addInput(node->get_header().value_or(""), nullptr, nullptr, 200, 32);
    message = addInput(node->get_message().value_or(""), nullptr, nullptr, 200, 32);
    button = addInput(node->get_buttonLabel().value_or(""), nullptr, nullptr, 200, 32);
    auto alert = node;
    bgColor = addColorRow("Background:", 70, node->get_bgColor(), [alert](int32_t c) { alert->set_bgColor(c); });
    btnColor = addColorRow("Button:", 70, node->get_btnColor(), [alert](int32_t c) { alert->set_btnColor(c); });
    textColor = addColorRow("Text:", 70, node->get_textColor(), [alert](int32_t c) { alert->set_textColor(c); });
}

void AlertProperties::commit() {
    if (node->comp) node->comp->set_visible(false);
    // A text left as it was is not written: an alert without a title keeps none.
    auto write = [](const std::optional<std::string>& stored, const std::string& text, auto set) {
        if (stored || !text.empty()) set(text);
    };
    write(node->get_header(), header->get_text(), [this](const std::string& t) { node->set_header(t); });
    write(node->get_message(), message->get_text(), [this](const std::string& t) { node->set_message(t); });
    write(node->get_buttonLabel(), button->get_text(), [this](const std::string& t) { node->set_buttonLabel(t); });
    // A colour the user picked is sent once more; the others stay as saved,
    // also a stored value that is no colour of 0xRRGGBB.
    cancelColorPicker();
    for (const auto& chooser : {bgColor, btnColor, textColor})
        if (touched(chooser)) chooser->closePopup();
}

void AlertProperties::cleanup() { cancelColorPicker(); }

}  // namespace ui::nodeproperties
