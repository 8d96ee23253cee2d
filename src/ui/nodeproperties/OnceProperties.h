#pragma once
// Settings of a Once trigger: whether it forgets at each level start the objects
// it fired for. A class whose objects are reset anyway (persistence "none")
// gets no check box.

#include <memory>
#include <string>

#include "logic/triggers/Once.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class OnceProperties : public NodePanel<logic::triggers::Once> {
public:
    static std::shared_ptr<OnceProperties> create(const std::shared_ptr<logic::triggers::Once>& node);

    // Null when the class resets its objects at every level start anyway.
    std::shared_ptr<widgets::CheckBox> resetOnLevelStart;

    void populate() override;
    // Writes the box's state; the panel writes nothing before.
    void commit() override;

    std::string className() const override { return "OnceProperties"; }

private:
    friend class NodePanel<logic::triggers::Once>;
    OnceProperties() = default;
};

}  // namespace ui::nodeproperties
