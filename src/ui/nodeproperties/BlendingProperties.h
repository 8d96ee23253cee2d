#pragma once
// The panel of a Blending node: the blend modes its input selects, by number.
// It writes nothing.

#include <memory>
#include <string>

#include "logic/properties/Blending.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class BlendingProperties : public NodePanel<logic::properties::Blending> {
public:
    static std::shared_ptr<BlendingProperties> create(const std::shared_ptr<logic::properties::Blending>& node);

    void populate() override;

    std::string className() const override { return "BlendingProperties"; }

private:
    friend class NodePanel<logic::properties::Blending>;
    BlendingProperties() = default;
};

}  // namespace ui::nodeproperties
