#include "ui/nodeproperties/LinkProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<LinkProperties> LinkProperties::create(const std::shared_ptr<logic::gameflow::Link>& node) {
    return make<LinkProperties>(node, "OpenURL");
}

void LinkProperties::populate() {
    urlValue = addInput(node->url.value_or("Target URL"), on(&LinkProperties::update), nullptr, 180, 32);
}

void LinkProperties::update() {
    std::string text = urlValue->get_text();
    node->url = text.rfind('h', 0) == 0 ? text : "http://" + text;
}

}  // namespace ui::nodeproperties
