/*
 * Turns incoming numbers into the fill of a progress bar widget and passes them on, limited to the
 * maximum. create builds the node and then reads its settings, whose setters store a value and
 * call update to push all four into the widget. A signal goes to the widget directly and leaves
 * _val alone, so a later update shows the saved value again. The widget may be absent at any time;
 * settings are then just stored, and signals still travel on.
 */
#include "logic/hud/Bar.h"

#include <cmath>

#include "assets/Image.h"
#include "ui/hud/HUDProgressBar.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace logic::hud {

namespace {

// The cast is unchecked, so barSettings may be used with Bar nodes alone, as create does.
Bar& asBar(Node& n) { return static_cast<Bar&>(n); }
const Bar& asBar(const Node& n) { return static_cast<const Bar&>(n); }
int32_t barSetting(const Node::Json& v) { return util::toInt32Checked(util::loose::toNumber(v)); }

const Node::Setting barSettings[] = {
    {"val", [](const Node& n) { return Node::Json(asBar(n).get_val()); },
     [](Node& n, const Node::Json& v) { asBar(n).set_val(barSetting(v)); }},
    {"max", [](const Node& n) { return Node::Json(asBar(n).get_max()); },
     [](Node& n, const Node::Json& v) { asBar(n).set_max(barSetting(v)); }},
    {"frameColor", [](const Node& n) { return Node::Json(asBar(n).get_frameColor()); },
     [](Node& n, const Node::Json& v) { asBar(n).set_frameColor(barSetting(v)); }},
    {"barColor", [](const Node& n) { return Node::Json(asBar(n).get_barColor()); },
     [](Node& n, const Node::Json& v) { asBar(n).set_barColor(barSetting(v)); }},
};

}  // namespace

std::shared_ptr<Bar> Bar::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Bar>(cls);
    node->behaviorType = PATH;
    node->name = "Bar";
    node->passIndices = {true};
    node->inputNames = {"value"};
    node->outputNames = {"out"};
    node->iconName = "bar.png";
    // Colours keep their alpha byte only in memory; records hold RGB.
    node->_frameColor = static_cast<int32_t>(assets::Image::randomColorUint() & 0xFFFFFF);
    node->_barColor = static_cast<int32_t>(assets::Image::randomColorUint() & 0xFFFFFF);
    // Comes before serializable: this call resets the position and may build the widget, while the
    // setters run by serializable work with or without one.
    node->setupUI(record, 1, 1);
    resetOnToggleMode[node] = true;
    node->serializable(record, barSettings);
    return node;
}

std::shared_ptr<ui::hud::HUDProgressBar> Bar::bar() const {
    return std::dynamic_pointer_cast<ui::hud::HUDProgressBar>(comp);
}

int32_t Bar::set_max(int32_t v) {
    _max = v;
    update();
    return v;
}

int32_t Bar::set_val(int32_t v) {
    _val = v;
    update();
    return v;
}

int32_t Bar::set_frameColor(int32_t v) {
    _frameColor = v;
    update();
    return v;
}

int32_t Bar::set_barColor(int32_t v) {
    _barColor = v;
    update();
    return v;
}

// Values are set first and drawn once at the end, so one call gives one redraw.
void Bar::update() {
    auto b = bar();
    if (!b) return;
    b->set_maximum(_max);
    b->set_value(_val);
    b->barColor = static_cast<uint32_t>(_barColor) & 0xFFFFFF;
    b->frameColor = static_cast<uint32_t>(_frameColor) & 0xFFFFFF;
    b->draw();
}

void Bar::createComponent() {
    comp = ui::hud::HUDProgressBar::create(nullptr, 0, 0);
    comp->set_scaleY(1.5);
    UINode::createComponent();
    update();
}

// The widget is taken off its parent first, because the base method just drops the reference held
// in comp.
void Bar::destroyComponent() {
    if (comp)
        if (auto parent = comp->get_parent()) parent->removeChild(comp);
    UINode::destroyComponent();
}

// With _max 10, an input of 12 sends 10, -3 sends 0 and a missing value sends 0. The base evaluate
// still receives a missing value as missing.
void Bar::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    if (value && *value < 0) value = 0;
    Node::evaluate(entity, index, value, text, list);
    double v = value.value_or(0);
    if (auto b = bar()) {
        // NaN would scale the bar to nothing drawable; it shows as empty.
        b->set_value(std::isnan(v) ? 0 : v);
        b->draw();
    }
    // NaN is sent as NaN (min would drop it).
    double out = std::isnan(v) ? v : std::min(v, static_cast<double>(_max));
    if (index >= 0 && static_cast<size_t>(index) < outputs.size())
        evaluateOutputs(entity, index, out, std::nullopt, nullptr);
    else
        endProfile();
}

// Entering play leaves the bar as it stands; the saved value is drawn again when editing starts.
void Bar::reset(bool editing) {
    UINode::reset(editing);
    if (editing) update();
}

}  // namespace logic::hud
