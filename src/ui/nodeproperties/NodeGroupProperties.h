#pragma once
// Settings of a bundle: its name (written at commit, at most 24 characters),
// whether the user's bundle library offers it (written at once, after the
// name), and "Open Bundle", which renames, opens the inner canvas and asks the
// host to close.

#include <memory>
#include <string>

#include "logic/NodeGroup.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class NodeGroupProperties : public NodePanel<logic::NodeGroup> {
public:
    static std::shared_ptr<NodeGroupProperties> create(const std::shared_ptr<logic::NodeGroup>& node);

    std::shared_ptr<widgets::InputText> groupName;
    std::shared_ptr<widgets::CheckBox> showInMenu;
    std::shared_ptr<widgets::PushButton> openBtn;

    void populate() override;
    void commit() override;
    void onShowInMenuClick();
    void onOpenClick();

    std::string className() const override { return "NodeGroupProperties"; }

private:
    friend class NodePanel<logic::NodeGroup>;
    NodeGroupProperties() = default;
};

}  // namespace ui::nodeproperties
