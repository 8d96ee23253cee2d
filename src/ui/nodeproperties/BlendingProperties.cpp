/*
 * Lists the blend modes as plain labels under a heading, with no controls and so nothing to
 * commit.
 */
#include "ui/nodeproperties/BlendingProperties.h"

#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<BlendingProperties> BlendingProperties::create(
    const std::shared_ptr<logic::properties::Blending>& node) {
    return make<BlendingProperties>(node, "Blending");
}

void BlendingProperties::populate() {
    addLabel("Input Sets Blending:");
    // The labels follow the order of modeNames, so a change to that array shows here unaided.
    for (const char* mode : logic::properties::Blending::modeNames) addLabel(mode);
}

}  // namespace ui::nodeproperties
