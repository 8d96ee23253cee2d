#pragma once
// Settings of a List Order node: sort, reverse or shuffle, whether it works
// on a copy, and whether texts sort by their numeric value (offered only with
// sort). Written on each click and at commit; a panel merely opened and closed
// writes nothing, so a stored numeric flag beside another mode stays as it was.

#include <memory>
#include <string>

#include "logic/data/ListOrder.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ListOrderProperties : public NodePanel<logic::data::ListOrder> {
public:
    static std::shared_ptr<ListOrderProperties> create(const std::shared_ptr<logic::data::ListOrder>& node);

    std::shared_ptr<widgets::RadioButton> sort, reverse, shuffle;
    std::shared_ptr<widgets::CheckBox> copy, numeric;

    void populate() override;
    void commit() override;
    void update();

    std::string className() const override { return "ListOrderProperties"; }

private:
    friend class NodePanel<logic::data::ListOrder>;
    ListOrderProperties() = default;
};

}  // namespace ui::nodeproperties
