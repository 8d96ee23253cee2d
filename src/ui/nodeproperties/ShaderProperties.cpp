/*
 * Edits an effect node through a fixed pool of parameter rows that are relabelled for whichever
 * effect is chosen. A static table maps each effect name to its captions, limits, steps and
 * decimals. populate() builds the controls and the pool, and syncType() attaches the rows that the
 * current effect needs and loads them from the node's settings. A change in a row goes through
 * step(), which gathers the attached rows into a new settings list. Whether a row is a child of
 * settingsVBox is the shared state that marks it as in use.
 */
#include "ui/nodeproperties/ShaderProperties.h"

#include <optional>

#include "display/Event.h"
#include "display/Listener.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

namespace {

// One parameter row of an effect; a step or decimals left empty keeps the row's own.
struct ShaderRow {
    const char* caption;
    double min, max;
    std::optional<double> step;
    std::optional<int32_t> decimals;
};

// The order of `rows` is also the order of the node's settings: for "retro tv", settings[0] is the
// scanlines value and settings[1] the curve. Reordering rows would give stored values another
// meaning.
struct ShaderRows {
    const char* type;
    std::vector<ShaderRow> rows;
};

// The table is built on the first call and lives until the program ends, so the pointers that
// rowsOf() returns into it stay valid. An entry must not have more than ROWS rows, because
// syncType() uses the row number as an index into the pool; "glitch" and "shockwave" already use
// all five.
const std::vector<ShaderRows>& shaderTable() {
    static const std::vector<ShaderRows> table{
        {"retro tv", {{"Scanlines:", 0, 1024, 1, {}}, {"Curve:", 2, 16, 1, {}}}},
        {"glitch",
         {{"Power:", 0, 1, 0.01, 2},
          {"Rate:", 0, 1, 0.11, 2},
          {"Speed:", 1, 64, 1, 0},
          {"Chunks:", 1, 1028, 1, 0},
          {"Color:", 0, 1, 0.01, 2}}},
        {"dot screen", {{"Size:", 1, 16, 1, {}}, {"Angle:", 0, 6.283, 0.01, 2}}},
        {"blur", {{"Focus:", 128, 512, 32, 0}}},
        {"shockwave",
         {{"X Pos:", -10000, 10000, 1, {}},
          {"Y Pos:", -10000, 10000, 1, {}},
          {"Warp:", 1, 64, 1, 2},
          {"Depth:", 0.01, 64, 0.1, 2},
          {"Speed:", 0.1, 10, 0.5, 2}}},
        {"wavy", {{"Speed:", 1, 200, 1, 1}, {"Waves:", 1, 1024, 1, 1}, {"Depth:", 0.001, 0.06, 0.001, 3}}},
        {"film", {{"Noise:", 0, 1, 0.1, 2}, {"Line Alpha:", 0, 1, 0.1, 2}, {"Lines:", 0, 4096, {}, {}}}},
        {"hexagon", {{"Size:", 1, 128, {}, {}}}},
        {"grayscale", {}},
        {"pixelize", {{"Chunks:", 64, 8000, 32, 0}}},
        {"invert", {}},
        {"color shift", {{"Shift:", 0, 100, 1, 0}}},
        {"threshold", {{"Limit:", 0, 100, 1, 0}}},
        {"hq2x", {}},
        {"calibration",
         {{"Brightness:", -1, 1, 0.1, 2}, {"Contrast:", -2, 2, 0.1, 2}, {"Saturation:", -16, 16, 0.1, {}}}},
    };
    return table;
}

// Names must match exactly, including case and spaces. The result is null for a name that the
// table lacks, while an effect without parameters, such as "invert", gives an entry with an empty
// row list.
const ShaderRows* rowsOf(const std::string& type) {
    for (const auto& entry : shaderTable())
        if (type == entry.type) return &entry;
    return nullptr;
}

}  // namespace

std::shared_ptr<ShaderProperties> ShaderProperties::create(const std::shared_ptr<logic::properties::Shader>& node) {
    return make<ShaderProperties>(node, "Shader");
}

int32_t ShaderProperties::rowCount(const std::string& type) {
    const auto* entry = rowsOf(type);
    return entry ? static_cast<int32_t>(entry->rows.size()) : 0;
}

void ShaderProperties::populate() {
    std::vector<std::string> names(logic::properties::Shader::shaderNames.begin(),
                                   logic::properties::Shader::shaderNames.end());
    shaders = addCombo("Select Effect", names, nullptr, nullptr, 180, 32);
    shaders->set_selectedItem(node->get_type());
    int32_t mode = node->get_mode();
    // All six buttons share one callback; setMode() finds out which of them is selected.
    auto click = on(&ShaderProperties::setMode);
    affectWorld = addRadio("everything", mode == 1, click);
    affectFG = addRadio("game layer", mode == 2, click);
    affectBG = addRadio("background layer", mode == 3, click);
    affectUI = addRadio("user interface layer", mode == 4, click);
    affectText = addRadio("labels only", mode == 6, click);
    affectObject = addRadio("this object only", mode == 5, click);
    settingsVBox = widgets::VBox::create(vBox, 0, 0);
    // Rows start without a parent and so stay out of the panel until syncType() attaches them.
    // Labels, steppers and boxes are pushed together, which keeps index i pointing at the same row
    // in all three lists.
    for (int32_t i = 0; i < ROWS; ++i) {
        auto row = widgets::HBox::create(nullptr, 0, 0);
        row->setSize(180, 32);
        labels.push_back(addLabel("setting:", 64, 32, row, 0, 8));
        steppers.push_back(addStepper(0, std::nullopt, std::nullopt, on(&ShaderProperties::step), row));
        hboxes.push_back(row);
    }
    syncType();
    // The listener is added after the initial selection and syncType(), so filling in the combo
    // box does not run setType(). It holds the panel weakly and does nothing once the panel is
    // gone.
    shaders->addEventListener("select", display::Listener(shaders, "setType",
                                                          [weak = std::weak_ptr<ShaderProperties>(
                                                               selfAs<ShaderProperties>())](display::Event&) {
                                                              if (auto p = weak.lock()) p->setType();
                                                          }),
                              false, 0, true);
    LOG("Shader props - mode:", node->get_mode(), " type:", node->get_type());
}

// Only detaches the rows; they stay in the pool with their last step and precision, ready for the
// next effect.
void ShaderProperties::hideSettings() {
    for (const auto& row : hboxes)
        if (row->get_parent() == settingsVBox) settingsVBox->removeChild(row);
}

// Detaches all rows before attaching the first n, so that the attached rows are always 0 to n-1
// without gaps. step() depends on this when it matches rows with settings. For an unknown effect
// name no row is attached.
void ShaderProperties::syncType() {
    LOG("Shader props - SET TYPE mode:", node->get_mode(), " type:", node->get_type());
    hideSettings();
    const auto* entry = rowsOf(node->get_type());
    if (!entry) LOG("Error - unknown shader in select:", node->get_type());
    const auto& settings = node->settings;
    for (size_t i = 0; entry && i < entry->rows.size(); ++i) {
        const auto& field = entry->rows[i];
        labels[i]->set_text(field.caption);
        settingsVBox->addChild(hboxes[i]);
        auto& stepper = steppers[i];
        // The limits are set before the value, so that the value meets the range of this effect
        // and not the range left by the previous one.
        stepper->set_minimum(field.min);
        stepper->set_maximum(field.max);
        if (field.step) stepper->set_step(*field.step);
        if (field.decimals) stepper->set_labelPrecision(*field.decimals);
        // A settings list shorter than the row list is filled up with 0 for display; the node's
        // own list is not extended here.
        stepper->set_value(i < settings.size() ? settings[i] : 0);
    }
    requestLayout();
}

void ShaderProperties::setType() {
    std::string chosen = shownItem(*shaders);
    // Choosing the current effect again ends here, so it neither sets the type anew nor reloads
    // the rows.
    if (chosen == node->get_type()) return;
    // The type must be set first, because syncType() reads the effect and its settings back from
    // the node.
    node->set_type(chosen);
    syncType();
}

void ShaderProperties::setMode() {
    // The two lists pair by position and must be changed together. The numbers must also agree
    // with those in populate(): "labels only" is 6 and "this object only" is 5, which is not the
    // order in which the buttons appear.
    if (auto mode = firstSelected({affectObject, affectWorld, affectFG, affectBG, affectText, affectUI},
                                  {5, 1, 2, 3, 6, 4}))
        node->set_mode(*mode);
    LOG("Shader props - SET MODE mode:", node->get_mode(), " type:", node->get_type());
}

void ShaderProperties::step() {
    // A row the user left alone keeps its stored value, also one beyond its limits.
    std::vector<double> values;
    const auto& stored = node->settings;
    // Detached rows are left out, so the new list has one value for each attached row: "blur"
    // gives one and "film" three.
    for (int32_t i = 0; i < ROWS; ++i) {
        if (hboxes[i]->get_parent() != settingsVBox) continue;
        const auto at = static_cast<size_t>(i);
        // With "film" and stored values 0.5, 1 and 5000, changing only the noise to 0.6 gives 0.6,
        // 1 and 5000, although the third row's maximum is 4096. A row with no stored value takes
        // what its stepper shows.
        values.push_back(touched(steppers[at]) || at >= stored.size() ? steppers[at]->get_value() : stored[at]);
    }
    // `stored` refers to this same list, so the replacement is built separately and moved in only
    // after the last read.
    node->settings = std::move(values);
    node->applySettings();
}

}  // namespace ui::nodeproperties
