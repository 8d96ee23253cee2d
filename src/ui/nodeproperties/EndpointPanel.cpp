#include "ui/nodeproperties/EndpointPanel.h"

#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"

namespace ui::nodeproperties {

template <class Kind>
void EndpointPanel<Kind>::populate() {
    this->addLabel("Label:");
    tagText = this->addInput(this->node->get_tag().value_or(""), nullptr, nullptr, 116, 32);
    this->addLabel("Type:");
    type = this->addTypeList(this->on(&EndpointPanel::update), 116);
}

template <class Kind>
void EndpointPanel<Kind>::update() { this->retype(*type); }

template <class Kind>
void EndpointPanel<Kind>::commit() {
    this->commitTag(tagText->get_text());
    this->node->updateGroupLabel();
}

template class EndpointPanel<logic::NodeGroupInput>;
template class EndpointPanel<logic::NodeGroupOutput>;

}  // namespace ui::nodeproperties
