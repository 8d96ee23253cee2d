#pragma once
// Settings of a List Each node: the delay in tenths of a second between the
// elements it sends, written on each change and at commit. A stored negative
// delay shows as 0 and stays as it was unless the user changes it.

#include <memory>
#include <string>

#include "logic/data/ListEach.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ListEachProperties : public NodePanel<logic::data::ListEach> {
public:
    static std::shared_ptr<ListEachProperties> create(const std::shared_ptr<logic::data::ListEach>& node);

    std::shared_ptr<widgets::Label> label;
    std::shared_ptr<widgets::NumericStepper> delay;

    void populate() override;
    void commit() override;
    void step();

    std::string className() const override { return "ListEachProperties"; }

private:
    friend class NodePanel<logic::data::ListEach>;
    ListEachProperties() = default;
};

}  // namespace ui::nodeproperties
