/*
 * Edits settings that are static members of Ad, so the node itself is not read here. One table
 * ties each caption to its setting and its input field, and both populate and commit walk it,
 * which keeps loading and saving in step. The fields must exist before commit, as it reads them
 * unchecked.
 */
#include "ui/nodeproperties/AdProperties.h"

#include <optional>

#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<AdProperties> AdProperties::create(const std::shared_ptr<logic::components::Ad>& node) {
    return make<AdProperties>(node, "Ad");
}

namespace {
using Ad = logic::components::Ad;
// Each id field with the shared setting it edits, in the panel's order.
struct IdField {
    const char* caption;
    std::optional<std::string>* setting;
    std::shared_ptr<widgets::InputText> AdProperties::*field;
};
const IdField ID_FIELDS[] = {
    {"iOS App ID:", &Ad::appIdIos, &AdProperties::appIdIos},
    {"iOS Banner ID:", &Ad::bannerIdIos, &AdProperties::bannerIdIos},
    {"iOS Interstitial ID:", &Ad::interstitialIdIos, &AdProperties::interstitialIdIos},
    {"Android App ID:", &Ad::appIdAndroid, &AdProperties::appIdAndroid},
    {"Android Banner ID:", &Ad::bannerIdAndroid, &AdProperties::bannerIdAndroid},
    {"Android Interstitial ID:", &Ad::interstitialIdAndroid, &AdProperties::interstitialIdAndroid},
};
}  // namespace

void AdProperties::populate() {
    for (const auto& f : ID_FIELDS) {
        addLabel(f.caption);
        this->*f.field = addInput(f.setting->value_or(""), nullptr, nullptr, 260, 32);
    }
    position = addCombo("Banner Position", {"TOP", "BOTTOM"}, nullptr, nullptr, 260, 32);
    // Any other stored position, or none, leaves the selection unset here.
    if (Ad::gravityMode == "TOP" || Ad::gravityMode == "BOTTOM") position->set_selectedItem(*Ad::gravityMode);
    testMode = addCheckBox("test mode", Ad::testMode);
}

void AdProperties::commit() {
    for (const auto& f : ID_FIELDS) {
        const std::string& text = (this->*f.field)->get_text();
        // An unset id shows as empty text, so leaving it empty keeps it unset, while clearing an
        // id that was set stores an empty string.
        if (text != f.setting->value_or("")) *f.setting = text;
    }
    Ad::testMode = testMode->get_selected();
    std::string chosen = shownItem(*position);
    if (!chosen.empty()) Ad::gravityMode = chosen == "TOP" ? "TOP" : "BOTTOM";
}

}  // namespace ui::nodeproperties
