#pragma once
// Settings of a Filter node: the comparison and the value compared with. A
// stepper change writes both (commit); a choice in the list alone waits for the
// next change or for commit.

#include <memory>
#include <string>

#include "logic/logic/Filter.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class FilterProperties : public NodePanel<logic::logic::Filter> {
public:
    static std::shared_ptr<FilterProperties> create(const std::shared_ptr<logic::logic::Filter>& node);

    std::shared_ptr<widgets::NumericStepper> stepper;
    std::shared_ptr<widgets::ComboBox> mode;

    void populate() override;
    void commit() override;

    std::string className() const override { return "FilterProperties"; }

private:
    friend class NodePanel<logic::logic::Filter>;
    FilterProperties() = default;
};

}  // namespace ui::nodeproperties
