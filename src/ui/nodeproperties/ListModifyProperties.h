#pragma once
// Settings of a List Modify node: insert, remove or replace, and whether it
// works on a copy; written on each click and at commit.

#include <memory>
#include <string>

#include "logic/data/ListModify.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ListModifyProperties : public NodePanel<logic::data::ListModify> {
public:
    static std::shared_ptr<ListModifyProperties> create(const std::shared_ptr<logic::data::ListModify>& node);

    std::shared_ptr<widgets::RadioButton> insert, remove, replace;
    std::shared_ptr<widgets::CheckBox> copy;

    void populate() override;
    void commit() override;
    void update();

    std::string className() const override { return "ListModifyProperties"; }

private:
    friend class NodePanel<logic::data::ListModify>;
    ListModifyProperties() = default;
};

}  // namespace ui::nodeproperties
