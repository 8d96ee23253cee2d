#include "ui/nodeproperties/EaseProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<EaseProperties> EaseProperties::create(const std::shared_ptr<logic::logic::Ease>& node) {
    return make<EaseProperties>(node, "Ease");
}

void EaseProperties::populate() {
    picker = addCombo("Easing Function", {}, nullptr, nullptr, 160, 32);
    duration = widgets::HUISlider::create(vBox, 0, 0, "duration");
    duration->setSliderParams(2, 100, node->duration);
    duration->setSize(200, 32);
    duration->get_captionLabel()->setSize(50, 32);
    duration->get_captionLabel()->set_y(8);
    duration->get_valueLabel()->set_y(8);
    for (const char* name : logic::logic::Ease::easingTypes) picker->addItem(name);
    selectEntry(*picker, logic::logic::Ease::easingTypes, node->easing);
    duration->set_width(180);
    watch(duration, display::Event::CHANGE);
}

void EaseProperties::commit() {
    std::string chosen = shownItem(*picker);
    if (!chosen.empty()) node->easing = chosen;
    picker->removeList();
    if (touched(duration)) node->duration = util::toInt32(duration->get_value());
}

}  // namespace ui::nodeproperties
