/*
 * Shows text through a bitmap label widget and lets signals change its words, opacity and
 * position. Two sets of values live side by side: the saved settings in the node's fields, and
 * what the widget shows now. Setters write both, evaluate changes the widget, and reset copies the
 * saved text and position back. The widget's font may arrive after the widget is made, so opacity
 * and vertical placement depend on whether its text field exists, and fontReadyCallback finishes
 * the work. createComponent and destroyComponent must stay paired, since the shared bmLabelCache
 * also owns each widget.
 */
#include "logic/hud/Label.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapFont.h"
#include "display/BitmapTextField.h"
#include "logic/Port.h"
#include "ui/BehaviorWindow.h"
#include "widgets/BitmapLabel.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace logic::hud {

namespace {

const char* const DEFAULT_FONT = "oduda";

// May give no text. The "text" setting then stores the word "null", while font, border style and
// alignment keep the absence and use a default when applied.
std::optional<std::string> labelTextSetting(const Node::Json& v) { return util::loose::toText(v); }
int32_t labelNumberSetting(const Node::Json& v) { return util::toInt32Checked(util::loose::toNumber(v)); }

Node::Json optionalText(const std::optional<std::string>& text) { return text ? Node::Json(*text) : Node::Json(); }

// Unchecked cast: labelSettings may be used with Label nodes alone.
Label& asLabel(Node& n) { return static_cast<Label&>(n); }
const Label& asLabel(const Node& n) { return static_cast<const Label&>(n); }

const Node::Setting labelSettings[] = {
    {"text", [](const Node& n) { return Node::Json(asLabel(n).get_text()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_text(labelTextSetting(v).value_or("null")); }},
    {"textColor", [](const Node& n) { return Node::Json(asLabel(n).get_textColor()); },
     [](Node& n, const Node::Json& v) {
         LOG("Label data color:", v.dump());
         asLabel(n).set_textColor(static_cast<uint32_t>(labelNumberSetting(v)));
     }},
    {"fontName", [](const Node& n) { return optionalText(asLabel(n).get_fontName()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_fontName(labelTextSetting(v)); }},
    // A record older than the size setting keeps the default size.
    {"scale", [](const Node& n) { return Node::Json(asLabel(n).get_scale()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_scale(v.is_null() ? 10 : labelNumberSetting(v)); }},
    {"borderStyle", [](const Node& n) { return optionalText(asLabel(n).get_borderStyle()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_borderStyle(labelTextSetting(v)); }},
    {"borderColor", [](const Node& n) { return Node::Json(asLabel(n).get_borderColor()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_borderColor(labelNumberSetting(v)); }},
    {"borderSize", [](const Node& n) { return Node::Json(asLabel(n).get_borderSize()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_borderSize(labelNumberSetting(v)); }},
    {"textAlign", [](const Node& n) { return optionalText(asLabel(n).get_textAlign()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_textAlign(labelTextSetting(v)); }},
    {"maxWidth", [](const Node& n) { return Node::Json(asLabel(n).get_maxWidth()); },
     [](Node& n, const Node::Json& v) { asLabel(n).set_maxWidth(labelNumberSetting(v)); }},
    {"version", [](const Node& n) { return Node::Json(asLabel(n).version); },
     [](Node& n, const Node::Json& v) { asLabel(n).version = labelNumberSetting(v); }},
};

}  // namespace

// Names are compared exactly, so "menlo" gets the larger factor and "Menlo" does not.
const std::array<const char*, 9> Label::deprecatedFonts = {"benfranklin", "blackmoor", "cracked",  "dialog",    "harrington",
                                                          "marker",      "menlo",     "playbill", "typewriter"};

bool Label::safeFontName(const std::string& name) { return ui::BitmapLabel::isValidFontName(name); }

std::shared_ptr<Label> Label::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Label>(cls);
    node->behaviorType = PATH;
    node->_textColor = assets::Image::randomColorUint();
    node->name = "Label";
    node->inputNames = {"value", "alpha", "x", "y"};
    node->outputNames = {"out", "out", "out", "out"};
    node->passIndices = {true, true, true, true};
    node->iconName = "font.png";
    const std::vector<int32_t> inTypes = {Port::TEXT, Port::NUMBER, Port::NUMBER, Port::NUMBER};
    // Creates the ports and may already build the widget, so the settings read below reach it
    // through their setters.
    node->setupUI(record, 4, 4, &inTypes);
    resetOnToggleMode[node] = true;
    node->serializable(record, labelSettings);
    // Reading the settings can clear the font name, since set_fontName accepts none; the default
    // is then stored, so the node has a name to save.
    if (!node->_fontName) node->set_fontName(std::string(DEFAULT_FONT));
    node->set_status(node->_initialText);
    // Has to follow serializable, which reads version, and setupUI, which makes the outputs.
    if (node->version >= 2 && !node->outputs.empty() && node->outputs[0]) node->outputs[0]->dataType = Port::TEXT;
    return node;
}

std::shared_ptr<ui::BitmapLabel> Label::label() const { return std::dynamic_pointer_cast<ui::BitmapLabel>(comp); }

// The factor turns the whole-number scale into the widget's size: scale 10 gives 0.5 with "oduda"
// and 2 with "menlo".
double Label::scaleFactor() const {
    if (_fontName)
        for (const char* f : deprecatedFonts)
            if (*_fontName == f) return 0.2;
    return 0.05;
}

// Changes the saved text, to which reset returns. Text that comes by signal must not go through
// here, or it would replace the setting.
const std::string& Label::set_text(const std::string& text) {
    _initialText = text;
    if (auto l = label()) l->set_text(text);
    set_status(text);
    return _initialText;
}

// The field keeps the colour as given; the widget and get_textColor receive just the low 24 bits.
uint32_t Label::set_textColor(uint32_t color) {
    _textColor = color;
    if (auto l = label()) l->set_color(color & 0xFFFFFF);
    return color;
}

const std::optional<std::string>& Label::set_fontName(const std::optional<std::string>& name) {
    // The name becomes part of an asset path: anything but a plain name could
    // reach another file, so it falls back to the default font.
    if (name && !safeFontName(*name)) {
        LOG("ERROR - refused font name:", *name);
        _fontName = std::string(DEFAULT_FONT);
    } else {
        _fontName = name;
    }
    if (auto l = label()) {
        l->set_fontName(_fontName.value_or(DEFAULT_FONT));
        // The size factor depends on the font, so a new name needs the size worked out again even
        // though _scale is unchanged.
        applySize();
    }
    return _fontName;
}

int32_t Label::set_scale(int32_t scale) {
    _scale = scale;
    if (comp) applySize();
    return scale;
}

void Label::applySize() {
    if (auto l = label()) l->set_size(_scale * scaleFactor());
}

const std::optional<std::string>& Label::set_borderStyle(const std::optional<std::string>& style) {
    _borderStyle = style;
    if (auto l = label()) l->set_borderStyle(style.value_or(ui::BitmapLabel::BORDER_STYLE_NONE));
    return _borderStyle;
}

int32_t Label::set_borderColor(int32_t color) {
    _borderColor = color;
    if (auto l = label()) l->set_borderColor(static_cast<uint32_t>(color));
    return color;
}

int32_t Label::set_borderSize(int32_t size) {
    _borderSize = size;
    if (auto l = label()) l->set_borderSize(size);
    return size;
}

const std::optional<std::string>& Label::set_textAlign(const std::optional<std::string>& align) {
    _textAlign = align;
    if (auto l = label()) l->set_textAlign(align.value_or("left"));
    return _textAlign;
}

int32_t Label::set_maxWidth(int32_t width) {
    _maxWidth = width;
    if (auto l = label()) l->maxWidth = width;
    return width;
}

// False without a widget and also while the widget has no text field yet; evaluate then stores the
// opacity in pendingAlpha.
bool Label::hasTextField() const {
    auto l = label();
    return l && l->bmTextField;
}

void Label::setTextAlpha(double alpha) {
    if (auto l = label(); l && l->bmTextField) l->bmTextField->set_alpha(alpha);
}

// Builds the widget from the saved settings. comp must be assigned before the base createComponent
// runs, because that method adds the mouse listener and sets the shifted position on comp,
// replacing the plain one given to move.
void Label::createComponent() {
    LOG("Create label with font:", _fontName.value_or("null"));
    // The widget holds the callback and the node holds the widget, so a strong pointer here would
    // form a cycle and keep both alive.
    std::weak_ptr<Label> weak = std::static_pointer_cast<Label>(shared_from_this());
    auto l = ui::BitmapLabel::create(
        nullptr, _initialText,
        [weak](const std::shared_ptr<display::BitmapFont>&) {
            if (auto self = weak.lock()) self->fontReadyCallback();
        },
        false, 0, 0);
    l->set_fontName(_fontName.value_or(DEFAULT_FONT));
    l->set_buttonMode(true);
    l->set_mouseEnabled(true);
    l->set_mouseChildren(true);
    l->set_color(_textColor);
    l->set_borderStyle(_borderStyle.value_or(ui::BitmapLabel::BORDER_STYLE_NONE));
    l->set_borderColor(static_cast<uint32_t>(_borderColor));
    l->set_borderSize(_borderSize);
    l->set_size(_scale * scaleFactor());
    l->set_textAlign(_textAlign.value_or("left"));
    l->move(comp_x, comp_y);
    l->maxWidth = _maxWidth;
    comp = l;
    // The list holds a strong reference, so the widget lives until destroyComponent erases it from
    // here.
    bmLabelCache.push_back(l);
    UINode::createComponent();
}

// Can be called before createComponent has assigned comp; it then returns, and the base
// createComponent does the placing.
void Label::fontReadyCallback() {
    if (!comp) return;
    auto shift = legacyShift();
    comp->set_x(comp_x - shift.x);
    comp->set_y(comp_y - shift.y);
    if (pendingAlpha > -1) setTextAlpha(pendingAlpha);
}

// Input 0 sets the text, 1 the opacity, 2 and 3 the position. Without a widget these steps are
// skipped, but the signal is still remembered and sent on.
void Label::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (auto l = label()) {
        switch (index) {
            case 0: {
                // Text wins over a list, and a list over a number, when a signal carries more than
                // one.
                std::string shown = text    ? *text
                                    : list  ? logic::joinList(list, ",")
                                    : value ? util::numberToText(*value)
                                            : "null";
                l->set_text(shown);
                if (BuilderState::live && ui::BehaviorWindow::watching(entity)) set_status(shown);
                break;
            }
            case 1: {
                // Fractions of a percent are cut and values above 100 count as 100: 50.9 gives 0.5
                // and 250 gives 1.
                double a = std::min<double>(whole(value.value_or(0)), 100) / 100;
                if (hasTextField()) setTextAlpha(a);
                else pendingAlpha = a;
                break;
            }
            // Rounds to the nearest whole pixel with halves going up: 2.5 becomes 3 and -2.5
            // becomes -2.
            case 2: l->set_x(std::floor(value.value_or(0) + 0.5)); break;
            case 3:
                // The line height is known only with a font; until then a y signal does not move
                // the label. With line height 40 and field size 0.5, half is 10, so a value of 100
                // puts the top at 90.
                if (l->bmTextField && l->bmTextField->get_font()) {
                    const auto& field = *l->bmTextField;
                    double half = whole(field.get_font()->data().lineHeight * field.get_size() * 0.5);
                    l->set_y(std::floor(value.value_or(0) - half + 0.5));
                }
                break;
            default: break;
        }
    }
    cachedEntity = entity;
    if (index >= 0 && static_cast<size_t>(index) < outputs.size()) evaluateOutputs(entity, index, value, text, list);
    else endProfile();
}

// Reads cachedEntity before clearing it. If that object's class has no persistence, set_text also
// returns the status to the saved text; the widget's text is restored in either case.
void Label::reset(bool editing) {
    auto cached = cachedEntity.lock();
    if (cached && cached->entityClass && cached->entityClass->persistence &&
        *cached->entityClass->persistence == core::EntityClass::PERSISTENCE_NONE)
        set_text(_initialText);
    if (auto l = label()) {
        if (hasTextField()) setTextAlpha(1);
        l->set_text(_initialText);
        if (hasTextField()) {
            auto shift = legacyShift();
            l->set_x(comp_x - shift.x);
            l->set_y(comp_y - shift.y);
        }
    }
    cachedEntity.reset();
    // A scale of 0 would give size 0, so 5 takes its place. The new number reaches the widget when
    // applySize or createComponent next runs.
    if (_scale == 0) _scale = 5;
    UINode::reset(editing);
}

// The local pointer keeps the widget alive while it leaves the list and its parent and is cleaned
// up; the base method then empties comp.
void Label::destroyComponent() {
    auto l = label();
    if (l) {
        auto it = std::find(bmLabelCache.begin(), bmLabelCache.end(), l);
        if (it != bmLabelCache.end()) bmLabelCache.erase(it);
        if (auto parent = l->get_parent()) parent->removeChild(l);
        l->cleanup();
    }
    UINode::destroyComponent();
}

// The base cleanup calls the virtual destroyComponent, so this class's version runs there; the
// test keeps it from running again on an empty comp.
void Label::cleanup(Json* removedNodes, Json* removedLinks) {
    UINode::cleanup(removedNodes, removedLinks);
    if (comp) destroyComponent();
}

}  // namespace logic::hud
