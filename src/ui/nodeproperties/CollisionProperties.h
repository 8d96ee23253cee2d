#pragma once
// Settings of a Collision trigger: the target class and object (or any), the
// sides of the node's object on which a contact counts, and the frames between
// two firings for the same object. Nothing reaches the node before commit, and
// then only what the user changed: a picker left alone (or with nothing chosen)
// keeps its setting, so does a delay beyond 0-100 or a mask with other bits.

#include <memory>
#include <string>

#include "logic/triggers/Collision.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class CollisionProperties : public NodePanel<logic::triggers::Collision> {
public:
    static std::shared_ptr<CollisionProperties> create(const std::shared_ptr<logic::triggers::Collision>& node);

    std::shared_ptr<widgets::ComboBox> entityClassPicker;
    std::shared_ptr<widgets::ComboBox> entityPicker;
    std::shared_ptr<widgets::CheckBox> top, bottom, left, right;
    std::shared_ptr<widgets::NumericStepper> delay;

    void populate() override;
    void commit() override;

    std::string className() const override { return "CollisionProperties"; }

private:
    friend class NodePanel<logic::triggers::Collision>;
    CollisionProperties() = default;
};

}  // namespace ui::nodeproperties
