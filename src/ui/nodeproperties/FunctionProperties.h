/*
 * Declares a panel around one drop-down, which populate fills from the node's modes and commit
 * reads back.
 */
#pragma once
// Settings of a Function node: the function, written at commit.

#include <memory>
#include <string>

#include "logic/logic/Function.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class FunctionProperties : public NodePanel<logic::logic::Function> {
public:
    static std::shared_ptr<FunctionProperties> create(const std::shared_ptr<logic::logic::Function>& node);

    std::shared_ptr<widgets::ComboBox> mode;

    void populate() override;
    void commit() override;

    std::string className() const override { return "FunctionProperties"; }

private:
    // Gives the base template access to the private constructor, so that outside code goes through
    // create.
    friend class NodePanel<logic::logic::Function>;
    FunctionProperties() = default;
};

}  // namespace ui::nodeproperties
