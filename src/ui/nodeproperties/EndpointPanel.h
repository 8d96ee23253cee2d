#pragma once
// What the bundle input and output panels share: the label the bundle's
// matching port shows (the node's tag, written at commit, which also relabels
// the port) and the port's data type (written at once; the links of both
// ports go only when the type really changes, and before it changes).

#include <memory>
#include <string>

#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

template <class Kind>
class EndpointPanel : public NodePanel<Kind> {
public:
    std::shared_ptr<widgets::InputText> tagText;
    std::shared_ptr<widgets::ComboBox> type;

    void populate() override;
    void commit() override;
    void update();

protected:
    EndpointPanel() = default;
};

}  // namespace ui::nodeproperties
