#pragma once
// Settings of an Ease node: the curve and the duration in node steps (2-100),
// written at commit. A stored duration outside the slider's range shows clamped
// and is written only when the user moved the slider.

#include <memory>
#include <string>

#include "logic/logic/Ease.h"
#include "ui/nodeproperties/NodePanel.h"

namespace widgets {
class HUISlider;
}

namespace ui::nodeproperties {

class EaseProperties : public NodePanel<logic::logic::Ease> {
public:
    static std::shared_ptr<EaseProperties> create(const std::shared_ptr<logic::logic::Ease>& node);

    std::shared_ptr<widgets::HUISlider> duration;
    std::shared_ptr<widgets::ComboBox> picker;

    void populate() override;
    void commit() override;

    std::string className() const override { return "EaseProperties"; }

private:
    friend class NodePanel<logic::logic::Ease>;
    EaseProperties() = default;
};

}  // namespace ui::nodeproperties
