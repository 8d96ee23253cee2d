#pragma once
// Settings of a Message node: the message name (written as typed) and its
// targets: itself, the last contacted object, the attached objects, the sender
// of the last message, or chosen objects (a class and one of its objects or any
// of them, written at commit). A panel merely opened and closed writes nothing.

#include <memory>
#include <string>

#include "logic/components/Message.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class MessageProperties : public NodePanel<logic::components::Message> {
public:
    static std::shared_ptr<MessageProperties> create(const std::shared_ptr<logic::components::Message>& node);

    std::shared_ptr<widgets::InputText> labelValue;
    std::shared_ptr<widgets::RadioButton> myself, contacted, attached, entities, reply;
    std::shared_ptr<widgets::ComboBox> entityClassPicker;
    std::shared_ptr<widgets::ComboBox> entityPicker;

    void populate() override;
    void commit() override;
    void update();

    std::string className() const override { return "MessageProperties"; }

private:
    friend class NodePanel<logic::components::Message>;
    MessageProperties() = default;
};

}  // namespace ui::nodeproperties
