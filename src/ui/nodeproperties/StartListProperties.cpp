/*
 * Each create hands its node and a fixed string to make; filling, editing and committing the list
 * are inherited from StartListPanel.
 */
#include "ui/nodeproperties/StartListProperties.h"

namespace ui::nodeproperties {

std::shared_ptr<NumberListProperties> NumberListProperties::create(
    const std::shared_ptr<logic::data::NumberList>& node) {
    return make<NumberListProperties>(node, "NumberList");
}

std::shared_ptr<TextListProperties> TextListProperties::create(const std::shared_ptr<logic::data::TextList>& node) {
    return make<TextListProperties>(node, "TextList");
}

}  // namespace ui::nodeproperties
