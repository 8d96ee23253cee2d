#pragma once
// The panel of a node kind that saves no setting of its own (Always, Shake,
// DeviceCheck, the component and property kinds that act only through their
// ports): the Help and Note row and the notes area, with the kind's help link.
// It never reads or writes the node.

#include <memory>
#include <string>

#include "ui/nodeproperties/PropertyLayout.h"

namespace ui::nodeproperties {

class PlainProperties : public PropertyLayout {
public:
    static std::shared_ptr<PlainProperties> create(const NodePtr& node, const std::string& helpLink);

    std::string className() const override { return "PlainProperties"; }

private:
    PlainProperties() = default;
};

}  // namespace ui::nodeproperties
