#pragma once
// Settings of a Full Screen node: the scale mode it applies when it enters full
// screen, written on each click.

#include <memory>
#include <string>

#include "logic/components/FullScreen.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class FullScreenProperties : public NodePanel<logic::components::FullScreen> {
public:
    static std::shared_ptr<FullScreenProperties> create(const std::shared_ptr<logic::components::FullScreen>& node);

    std::shared_ptr<widgets::RadioButton> letterbox, expand, stretch, zoom, none;

    void populate() override;
    void update();

    std::string className() const override { return "FullScreenProperties"; }

private:
    friend class NodePanel<logic::components::FullScreen>;
    FullScreenProperties() = default;
};

}  // namespace ui::nodeproperties
