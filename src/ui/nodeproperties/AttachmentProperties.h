#pragma once
// Settings of an Attacher node: the game-layer class to attach and whether the
// attached object matches the object's orientation; written at commit.

#include <memory>
#include <string>

#include "logic/components/Attachment.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class AttachmentProperties : public NodePanel<logic::components::Attachment> {
public:
    static std::shared_ptr<AttachmentProperties> create(const std::shared_ptr<logic::components::Attachment>& node);

    std::shared_ptr<widgets::ComboBox> picker;
    std::shared_ptr<widgets::CheckBox> rotate;

    void populate() override;
    void commit() override;

    std::string className() const override { return "AttachmentProperties"; }

private:
    friend class NodePanel<logic::components::Attachment>;
    AttachmentProperties() = default;
};

}  // namespace ui::nodeproperties
