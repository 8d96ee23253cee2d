#pragma once
// Settings of a Mailbox node: the message name it answers to, registered at
// commit (an empty name registers it under none).

#include <memory>
#include <string>

#include "logic/components/Mailbox.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class MailboxProperties : public NodePanel<logic::components::Mailbox> {
public:
    static std::shared_ptr<MailboxProperties> create(const std::shared_ptr<logic::components::Mailbox>& node);

    std::shared_ptr<widgets::InputText> labelValue;

    void populate() override;
    void commit() override;
    void update();

    std::string className() const override { return "MailboxProperties"; }

private:
    friend class NodePanel<logic::components::Mailbox>;
    MailboxProperties() = default;
};

}  // namespace ui::nodeproperties
