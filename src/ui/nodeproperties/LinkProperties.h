#pragma once
// Settings of an Open URL node: the address, written as typed; text that does
// not begin with "h" gets "http://" in front. (The node itself opens only
// http and https addresses.)

#include <memory>
#include <string>

#include "logic/gameflow/Link.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class LinkProperties : public NodePanel<logic::gameflow::Link> {
public:
    static std::shared_ptr<LinkProperties> create(const std::shared_ptr<logic::gameflow::Link>& node);

    std::shared_ptr<widgets::InputText> urlValue;

    void populate() override;
    void update();

    std::string className() const override { return "LinkProperties"; }

private:
    friend class NodePanel<logic::gameflow::Link>;
    LinkProperties() = default;
};

}  // namespace ui::nodeproperties
