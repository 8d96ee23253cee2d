#pragma once
// Settings of a Label node: its text, colour, font, size, alignment, border
// style, border colour and weight, and maximum width; each written as its
// widget changes. Opening and closing writes nothing the user did not touch:
// an empty label is shown with "Type Here" but stays empty, and a stored
// border beyond the weight slider's range stays until the slider moves.

#include <memory>
#include <string>

#include "logic/hud/Label.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class LabelProperties : public NodePanel<logic::hud::Label> {
public:
    static std::shared_ptr<LabelProperties> create(const std::shared_ptr<logic::hud::Label>& node);

    static constexpr const char* PLACEHOLDER = "Type Here";

    std::shared_ptr<widgets::TextArea> labelValue;
    std::shared_ptr<ColorChooserEnhanced> textColor, borderColor;
    std::shared_ptr<widgets::ComboBox> fontPicker;
    std::shared_ptr<widgets::HUISlider> scale, borderSize;
    std::shared_ptr<widgets::NumericStepper> maxWidth;
    std::shared_ptr<widgets::HBox> borderBox;
    std::shared_ptr<widgets::Label> borderColorLabel;
    std::shared_ptr<widgets::RadioButton> rLeft, rCenter, rRight, rNone, rOutline, rShadow;

    void populate() override;
    void commit() override;
    void cleanup() override;
    void update();
    void pickedFont();
    void updateScale();
    void updateAlignment();
    void updateBorder();
    void updateBorderSize();
    void updateMaxWidth();

    std::string className() const override { return "LabelProperties"; }

private:
    friend class NodePanel<logic::hud::Label>;
    LabelProperties() = default;
    // The border row and weight slider for the ticked style; false for "None".
    bool showBorder();
};

}  // namespace ui::nodeproperties
