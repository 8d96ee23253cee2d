#include "ui/nodeproperties/ExpressionProperties.h"

#include <array>
#include <cmath>
#include <vector>

#include "events/EditNotesEvent.h"
#include "util/Numbers.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<ExpressionProperties> ExpressionProperties::create(
    const std::shared_ptr<logic::logic::Expression>& node) {
    auto panel = make<ExpressionProperties>(node, "Expression");
    panel->h = 160;
    return panel;
}

void ExpressionProperties::populate() {
    auto captionRow = addRow();
    addLabel("Label:", 50, 32, captionRow, 0, 6);
    tagText = addInput(node->get_tag().value_or(""), nullptr, captionRow, 116, 32);
    auto inputsRow = addRow();
    addLabel("Inputs:", 50, 32, inputsRow, 0, 6);
    params = addStepperLimited(1, 6, node->get_params(), on(&ExpressionProperties::updateParams), inputsRow);
    static const char* const NAMES[] = {"A:", "B:", "C:", "D:", "E:", "F:"};
    for (size_t i = 0; i < steppers.size(); ++i) {
        auto row = addRow();
        addLabel(NAMES[i], 50, 32, row, 0, 6);
        steppers[i] = addStepper(node->defaults[i], std::nullopt, std::nullopt, on(&ExpressionProperties::step), row);
        row->set_visible(i == 0 || node->get_params() > static_cast<int32_t>(i));
        hboxes.push_back(row);
    }
    addLabel("f() expression:", 100, 32);
    auto programRow = addRow();
    addLabel("out =", 50, 32, programRow, 0, 6);
    expr = addInput(node->get_expression().value_or(""), nullptr, programRow, 116, 32);
    captionRow->setSize(170, 32);
}

void ExpressionProperties::updateParams() {
    int32_t n = util::toInt32(params->get_value()) - 1;
    for (int32_t i = 0; i < static_cast<int32_t>(hboxes.size()); ++i) hboxes[i]->set_visible(n >= i);
    vBox->invalidate();
    // The host answers by laying itself out and reloading the notes area from
    // the node; a note typed there but not yet stored must survive that.
    const std::string typed = notes->get_text();
    dispatchEvent(std::make_shared<events::EditNotesEvent>());
    notes->set_text(typed);
    node->set_params(util::toInt32(params->get_value()));
}

void ExpressionProperties::step() {
    for (size_t i = 0; i < steppers.size(); ++i)
        if (touched(steppers[i])) node->defaults[i] = std::trunc(steppers[i]->get_value());
}

void ExpressionProperties::commit() {
    commitTag(tagText->get_text());
    if (!expr->get_text().empty()) node->set_expression(expr->get_text());
    node->set_status(expr->get_text().empty() ? std::string("empty") : expr->get_text());
}

}  // namespace ui::nodeproperties
