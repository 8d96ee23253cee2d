/*
 * Edits the look and text of a label, with a handler for each widget that writes its own setting
 * to the node. The border controls depend on one another: the ticked style decides whether colour
 * and weight are enabled and how far the weight slider goes, and showBorder applies this both when
 * the panel opens and when the style changes. Commit picks up text that was touched, and commit
 * and cleanup both cancel the colour picker.
 */
#include "ui/nodeproperties/LabelProperties.h"

#include "appstate/Grid.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/UIState.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<LabelProperties> LabelProperties::create(const std::shared_ptr<logic::hud::Label>& node) {
    auto panel = make<LabelProperties>(node, "Label");
    panel->fadeBG = true;
    return panel;
}

void LabelProperties::populate() {
    const std::string& text = node->get_text();
    // The placeholder exists only in the widget; the node's text remains empty until update runs.
    labelValue = widgets::TextArea::create(vBox, 0, 0, text.empty() ? PLACEHOLDER : text);
    labelValue->setSize(190, 64);
    labelValue->addEventListener(display::Event::CHANGE,
                                 display::Listener(labelValue, "panelText", on(&LabelProperties::update)), false,
                                 0, true);
    // The colour callbacks hold the node itself and write to it directly, without needing the
    // panel.
    auto label = node;
    textColor = ColorChooserEnhanced::create(vBox);
    textColor->set_value(static_cast<int32_t>(node->get_textColor()));
    listenForColor(textColor, [label](int32_t c) { label->set_textColor(static_cast<uint32_t>(c)); });
    // The same list fills the combo box and serves to look up the stored font, so the two cannot
    // disagree. A node without a font name gets no preselected entry.
    const auto fonts = util::UIState::fontPickerItems();
    fontPicker = addCombo("Select Font", fonts, on(&LabelProperties::pickedFont), nullptr, 190, 32);
    if (node->get_fontName()) selectEntry(*fontPicker, fonts, *node->get_fontName());
    scale = widgets::HUISlider::create(vBox, 0, 0, "size", on(&LabelProperties::updateScale));
    scale->setSliderParams(1, 30, node->get_scale());
    scale->setSize(190, 32);
    scale->get_captionLabel()->setSize(30, 32);
    scale->get_captionLabel()->set_y(8);
    scale->get_valueLabel()->set_y(8);
    addLabel("alignment:");
    auto alignRow = addRow();
    // Alignment and border buttons use separate group names, so that a choice in one row does not
    // untick the other. They start unticked and are set from the node further down.
    rLeft = addRadio("Left", false, on(&LabelProperties::updateAlignment), alignRow, "alignmentGroup");
    rCenter = addRadio("Center", false, on(&LabelProperties::updateAlignment), alignRow, "alignmentGroup");
    rRight = addRadio("Right", false, on(&LabelProperties::updateAlignment), alignRow, "alignmentGroup");
    addLabel("border:");
    auto borderRow = addRow();
    rNone = addRadio("None", false, on(&LabelProperties::updateBorder), borderRow, "borderGroup");
    rOutline = addRadio("Outline", false, on(&LabelProperties::updateBorder), borderRow, "borderGroup");
    rShadow = addRadio("Shadow", false, on(&LabelProperties::updateBorder), borderRow, "borderGroup");
    borderBox = addRow();
    borderColorLabel = addLabel("border color", 90, 32, borderBox, 0, 6);
    borderColor = ColorChooserEnhanced::create(borderBox);
    borderColor->set_value(node->get_borderColor());
    listenForColor(borderColor, [label](int32_t c) { label->set_borderColor(c); });
    // Any value other than "right" or "center" ticks Left; likewise, an unknown border style below
    // ticks None.
    const auto& align = node->get_textAlign();
    (align == "right" ? rRight : align == "center" ? rCenter : rLeft)->set_selected(true);
    const auto& style = node->get_borderStyle();
    (style == "Outline" ? rOutline : style == "Shadow" ? rShadow : rNone)->set_selected(true);
    borderSize = widgets::HUISlider::create(vBox, 0, 0, "weight", on(&LabelProperties::updateBorderSize));
    // The upper limit depends on the Outline button, so the style must be ticked before this line:
    // 2 for an outline, 4 otherwise.
    borderSize->setSliderParams(1, rOutline->get_selected() ? 2 : 4, node->get_borderSize());
    borderSize->setSize(190, 32);
    borderSize->get_captionLabel()->setSize(40, 32);
    borderSize->get_captionLabel()->set_y(8);
    borderSize->get_valueLabel()->set_y(8);
    borderSize->set_tick(1);
    // Needs both the border row and the weight slider, so it comes after their creation.
    showBorder();
    auto widthRow = addRow();
    addLabel("max width:", 64, 32, widthRow, 0, 10);
    maxWidth = addStepperLimited(0, std::nullopt, node->get_maxWidth(), on(&LabelProperties::updateMaxWidth), widthRow);
}

void LabelProperties::update() {
    node->set_text(labelValue->get_text());
    LOG("update:", labelValue->get_text());
}

void LabelProperties::pickedFont() {
    std::string font = shownItem(*fontPicker);
    // An empty entry means that no font is chosen, and the node's font is kept.
    if (!font.empty()) node->set_fontName(font);
}

void LabelProperties::updateScale() { node->set_scale(util::toInt32(scale->get_value())); }

void LabelProperties::updateAlignment() {
    node->set_textAlign(rRight->get_selected() ? "right" : rCenter->get_selected() ? "center" : "left");
}

bool LabelProperties::showBorder() {
    bool none = rNone->get_selected();
    borderBox->set_enabled(!none);
    borderSize->set_enabled(!none);
    if (none) return false;
    // Reloads the weight from the node along with the new range, so the slider starts again from
    // the stored value.
    borderSize->setSliderParams(1, rOutline->get_selected() ? 2 : 4, node->get_borderSize());
    // Brings a weight left over from a shadow into the outline's range: a stored 4 becomes 2.
    if (rOutline->get_selected() && borderSize->get_value() > 2) borderSize->set_value(2);
    return true;
}

void LabelProperties::updateBorder() {
    // For "None" only the style is written. The weight stays in the node and is shown again when a
    // border is chosen later.
    if (!showBorder()) {
        node->set_borderStyle(std::string("None"));
        return;
    }
    if (rOutline->get_selected()) {
        // Stores the weight that showBorder may just have lowered, so that node and slider agree.
        // A shadow skips this step, as its range goes up to 4 and the stored weight can stay.
        node->set_borderSize(util::toInt32(borderSize->get_value()));
        node->set_borderStyle(std::string("Outline"));
    } else {
        node->set_borderStyle(std::string("Shadow"));
    }
}

void LabelProperties::updateBorderSize() { node->set_borderSize(util::toInt32(borderSize->get_value())); }

void LabelProperties::updateMaxWidth() { node->set_maxWidth(util::toInt32(maxWidth->get_value())); }

void LabelProperties::commit() {
    // Without this test, closing the panel of an empty label would store the placeholder as its
    // text.
    if (touched(labelValue)) update();
    Grid::flashUILayer();
    fontPicker->removeList();
    cancelColorPicker();
}

// Covers a panel that goes away without a commit, so that no colour picker stays open for it.
void LabelProperties::cleanup() { cancelColorPicker(); }

}  // namespace ui::nodeproperties
