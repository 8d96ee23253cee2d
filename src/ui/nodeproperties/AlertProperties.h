#pragma once
// Settings of an Alert node: its title, message and button caption (written
// at commit) and its background, button and text colours (written when picked
// and, those picked, again at commit). While the panel is open the alert's
// window, if it has one on screen, is shown.

#include <memory>
#include <string>

#include "logic/hud/Alert.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class AlertProperties : public NodePanel<logic::hud::Alert> {
public:
    static std::shared_ptr<AlertProperties> create(const std::shared_ptr<logic::hud::Alert>& node);

    std::shared_ptr<widgets::InputText> header, message, button;
    std::shared_ptr<ColorChooserEnhanced> bgColor, btnColor, textColor;

    void populate() override;
    void commit() override;
    // A picker still open is closed without applying.
    void cleanup() override;

    std::string className() const override { return "AlertProperties"; }

private:
    friend class NodePanel<logic::hud::Alert>;
    AlertProperties() = default;
};

}  // namespace ui::nodeproperties
