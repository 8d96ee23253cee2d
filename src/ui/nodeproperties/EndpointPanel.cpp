#include "ui/nodeproperties/EndpointPanel.h"

#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"

namespace ui::nodeproperties {

template <class Kind>
void EndpointPanel<Kind>::populate() {
    this->addLabel("Label:");
    tagText = this->addInput(this->node->get_tag().value_or(""), nullptr, nullptr, 116, 32);
    this->addLabel("Type:");
    type = this->addCombo("Number", this->dataTypeItems(), this->on(&EndpointPanel::update), nullptr, 116, 32);
    auto item = this->dataTypeItem(this->node->get_dataType());
    if (!item) {
        LOG("unknown storage type:", this->node->get_dataType());
        return;
    }
    type->set_selectedItem(*item);
}

template <class Kind>
void EndpointPanel<Kind>::update() {
    int32_t index = type->get_selectedIndex();
    LOG("update storage type:", index);
    auto t = this->dataTypeAt(index);
    if (!t) return;
    this->node->invalidateLinks(*t);
    this->node->set_dataType(*t);
}

template <class Kind>
void EndpointPanel<Kind>::commit() {
    this->commitTag(tagText->get_text());
    this->node->updateGroupLabel();
}

template class EndpointPanel<logic::NodeGroupInput>;
template class EndpointPanel<logic::NodeGroupOutput>;

}  // namespace ui::nodeproperties
