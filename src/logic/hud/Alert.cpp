/*
 * Shows a message window with one button and fires "click" when it is answered. A "show" signal
 * records its object and value and starts listening for keys; the button, a key or a "hide" signal
 * all end in close(), which sends the recorded value on. The settings live in the node apart from
 * the widgets, so the window can be destroyed and rebuilt without losing them. The open flag ties
 * these steps together and also survives a rebuild.
 */
#include "logic/hud/Alert.h"

#include <algorithm>
#include <cmath>

#include "core/Entity.h"
#include "display/KeyboardEvent.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "game/World.h"
#include "ui/hud/HUDButton.h"
#include "ui/hud/HUDWindow.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace logic::hud {

namespace {

// What a line shows while its setting has no text.
const char* const BUILT_IN_HEADER = "Hello.";
const char* const BUILT_IN_MESSAGE = "Please click the button below.";
const char* const BUILT_IN_BUTTON = "Click Me.";

// The cast is unchecked, so the settings table below may be used with Alert nodes only.
Alert& asAlert(Node& n) { return static_cast<Alert&>(n); }
const Alert& asAlert(const Node& n) { return static_cast<const Alert&>(n); }
int32_t alertColour(const Node::Json& v) { return util::toInt32Checked(util::loose::toNumber(v)); }
// An unset text is saved as null and not as "", because an empty text shows an empty line while an
// unset one shows the built-in wording.
Node::Json alertText(const std::optional<std::string>& t) { return t ? Node::Json(*t) : Node::Json(); }

const Node::Setting alertSettings[] = {
    {"header", [](const Node& n) { return alertText(asAlert(n).get_header()); },
     [](Node& n, const Node::Json& v) { asAlert(n).set_header(util::loose::toText(v)); }},
    {"message", [](const Node& n) { return alertText(asAlert(n).get_message()); },
     [](Node& n, const Node::Json& v) { asAlert(n).set_message(util::loose::toText(v)); }},
    {"buttonLabel", [](const Node& n) { return alertText(asAlert(n).get_buttonLabel()); },
     [](Node& n, const Node::Json& v) { asAlert(n).set_buttonLabel(util::loose::toText(v)); }},
    {"bgColor", [](const Node& n) { return Node::Json(asAlert(n).get_bgColor()); },
     [](Node& n, const Node::Json& v) { asAlert(n).set_bgColor(alertColour(v)); }},
    {"btnColor", [](const Node& n) { return Node::Json(asAlert(n).get_btnColor()); },
     [](Node& n, const Node::Json& v) { asAlert(n).set_btnColor(alertColour(v)); }},
    {"textColor", [](const Node& n) { return Node::Json(asAlert(n).get_textColor()); },
     [](Node& n, const Node::Json& v) { asAlert(n).set_textColor(alertColour(v)); }},
};

}  // namespace

std::shared_ptr<Alert> Alert::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Alert>(cls);
    node->behaviorType = PATH;
    node->name = "Alert";
    node->inputNames = {"show", "hide"};
    node->outputNames = {"click"};
    node->passIndices = {true, false};
    node->iconName = "popup.png";
    node->setupUI(record, 2, 1);
    resetOnToggleMode[node] = true;
    node->serializable(record, alertSettings);
    return node;
}

// Gives null while there is no component, which callers must check.
std::shared_ptr<ui::hud::HUDWindow> Alert::window() const {
    return std::dynamic_pointer_cast<ui::hud::HUDWindow>(comp);
}

// The text is stored even without a window, and createComponent() applies it later. With a window,
// the layout is redone because the width follows the texts.
const std::optional<std::string>& Alert::set_header(const std::optional<std::string>& t) {
    headerText = t;
    if (_header) {
        _header->set_text(t.value_or(BUILT_IN_HEADER));
        align();
    }
    return headerText;
}

const std::optional<std::string>& Alert::set_message(const std::optional<std::string>& t) {
    messageText = t;
    if (_message) {
        _message->set_text(t.value_or(BUILT_IN_MESSAGE));
        align();
    }
    return messageText;
}

const std::optional<std::string>& Alert::set_buttonLabel(const std::optional<std::string>& t) {
    okText = t;
    if (ok) {
        ok->set_label(t.value_or(BUILT_IN_BUTTON));
        // Must precede align(), which reads the button's width.
        ok->adjustSize();
        align();
    }
    return okText;
}

int32_t Alert::set_bgColor(int32_t c) {
    _bgColor = c;
    if (auto w = window()) w->set_bgColor(c);
    return c;
}

int32_t Alert::set_btnColor(int32_t c) {
    _btnColor = c;
    if (ok) ok->set_color(static_cast<uint32_t>(c));
    return c;
}

int32_t Alert::set_textColor(int32_t c) {
    _textColor = c;
    colourTexts();
    if (ok) ok->set_textColor(static_cast<uint32_t>(c));
    return c;
}

// Needs the labels' text fields, so it does nothing before they exist. The mask keeps the low 24
// bits: 0xFF336699 becomes 0x336699.
void Alert::colourTexts() {
    if (!_header || !_header->get_textField()) return;
    _header->get_textField()->set_textColor(static_cast<uint32_t>(_textColor) & 0xFFFFFF);
    if (_message && _message->get_textField())
        _message->get_textField()->set_textColor(static_cast<uint32_t>(_textColor) & 0xFFFFFF);
}

void Alert::createComponent() {
    auto w = ui::hud::HUDWindow::create(nullptr, 0, 0, "Alert", _bgColor);
    comp = w;
    // Hidden until a "show" signal arrives, unless the node was already open.
    w->set_visible(false);
    w->set_draggable(false);
    w->set_bgColor(_bgColor);
    _box = widgets::VBox::create(w->get_content(), 0, 0);
    _box->set_spacing(10);
    _header = widgets::Label::create(_box, 0, 0, BUILT_IN_HEADER);
    _header->set_scaleX(2);
    _header->set_scaleY(2);
    _header->set_autoSize(true);
    _message = widgets::Label::create(_box, 0, 0, BUILT_IN_MESSAGE);
    _message->setSize(_message->get_width(), 32);
    _message->set_autoSize(true);
    // The node owns the button and the button owns this handler, so a strong reference would form
    // a cycle that never gets freed.
    std::weak_ptr<Alert> weak = std::static_pointer_cast<Alert>(shared_from_this());
    ok = ui::hud::HUDButton::create(_box, 0, 0, BUILT_IN_BUTTON, [weak](display::Event& e) {
        if (auto self = weak.lock()) self->close(&e);
    });
    ok->set_color(static_cast<uint32_t>(_btnColor));
    ok->set_textColor(static_cast<uint32_t>(_textColor));
    // The labels build their text fields in init, so the colour can go on now.
    colourTexts();
    // Set directly on the widgets instead of through the setters, so the layout runs once, at the
    // end.
    if (headerText) _header->set_text(*headerText);
    if (messageText) _message->set_text(*messageText);
    if (okText) ok->set_label(*okText);
    UINode::createComponent();
    w->set_buttonMode(true);
    w->set_mouseEnabled(true);
    w->set_mouseChildren(true);
    align();
    // Rebuilt while open: shown again, or the game could never answer it.
    if (open) w->set_visible(true);
}

void Alert::destroyComponent() {
    // The window leaves its parent while comp is still held. The open flag is not touched, so that
    // createComponent() can show the window again.
    if (comp)
        if (auto parent = comp->get_parent()) parent->removeChild(comp);
    _header.reset();
    _message.reset();
    ok.reset();
    _box.reset();
    UINode::destroyComponent();
}

// Sizes the window to its widest line and centres each line. It returns early until all three
// widgets exist.
void Alert::align() {
    auto w = window();
    if (!w || !_header || !_message || !ok) return;
    // Drawn first so that the widths read below belong to the current texts.
    _header->draw();
    _message->draw();
    ok->draw();
    // The header is scaled by 2, so its width counts double: header 90, message 150 and button 60
    // give 180, and a window 220 wide.
    double width = std::max({0.0, std::trunc(_header->get_width() * 2), std::trunc(_message->get_width()),
                             std::trunc(ok->get_width())});
    // With the 40 added below, the window stays at least 40 narrower than the view.
    width = std::min(width, static_cast<double>(game::World::get_instance()->get_viewWidth() - 80));
    w->setSize(width + 40, 110);
    double c = std::trunc(w->get_width() * 0.5);
    auto fieldWidth = [](const widgets::Label& l) {
        return l.get_textField() ? l.get_textField()->get_width() : l.get_width();
    };
    // Half of a line scaled by 2 is its unscaled width, hence no 0.5 here. In a window 220 wide, c
    // is 110 and a field of 90 starts at 20; a message field of 150 starts at 35.
    _header->set_x(std::trunc(c - fieldWidth(*_header)));
    _message->set_x(std::trunc(c - fieldWidth(*_message) * 0.5));
    ok->set_x(std::trunc(c - ok->get_width() * 0.5));
    center();
}

void Alert::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    auto w = window();
    if (!w) return;
    LOG("[Alert] evaluate:", value ? util::numberToText(*value) : std::string("null"));
    // A second "show" is dropped, so the object and value of the first one stay recorded.
    if (index == 0 && open) return;
    Node::evaluate(entity, index, value, text, list);
    // Also done for "hide": close() then fires "click" with the object and value of the hiding
    // signal, not those of the earlier "show".
    triggerEntity = entity;
    open = true;
    triggerValue = value.value_or(0);
    if (index == 0) {
        LOG("Alert open");
        w->set_visible(true);
        center();
        listenToKeys(true);
        endProfile();
    } else if (index == 1) {
        LOG("Alert close");
        close(nullptr);
    } else {
        LOG("ERROR - unvalid index in Alert.eval()");
        endProfile();
    }
}

void Alert::keyDown(display::KeyboardEvent& event) {
    if (!open || (event.keyCode != 13 && event.keyCode != 32)) return;
    // The node can be open while its window is hidden or gone; keys must not answer it then.
    if (auto w = window(); !w || !w->get_visible()) return;
    close(&event);
}

// Removes the old listener before adding one, so repeated calls never register it twice. The stage
// is remembered because the window may have left it by the time the listener has to go.
void Alert::listenToKeys(bool on) {
    auto self = std::static_pointer_cast<Alert>(weak_from_this().lock());
    if (!self) return;
    if (auto stage = _keyStage.lock()) stage->removeEventListener(display::KeyboardEvent::KEY_DOWN, self, &Alert::keyDown);
    _keyStage.reset();
    if (!on) return;
    auto w = window();
    auto stage = w ? w->get_stage() : nullptr;
    if (!stage) return;
    stage->addEventListener(display::KeyboardEvent::KEY_DOWN, self, &Alert::keyDown, false, 0, true);
    _keyStage = stage;
}

// The common end for button, key and "hide". Keys are switched off first so that no further key
// press can close it again.
void Alert::close(display::Event* event) {
    listenToKeys(false);
    UINode::close(event);
    if (comp) comp->set_visible(false);
    if (open) {
        // Delivered before the window counts as closed, so a "show" from the
        // click's own chain is ignored.
        auto entity = triggerEntity.lock();
        // If the object has vanished meanwhile, lock() gives null and "click" still fires, without
        // an object.
        evaluateOutputs(entity, 0, triggerValue, std::nullopt, nullptr);
        triggerEntity.reset();
        open = false;
    } else {
        LOG("ERROR: Something happened to our entity!");
    }
}

// Closes the window without firing "click", unlike close(), and forgets the recorded object.
void Alert::reset(bool) {
    listenToKeys(false);
    if (auto w = window()) {
        w->set_visible(false);
        w->set_buttonMode(true);
        w->set_mouseEnabled(true);
        w->set_mouseChildren(true);
    }
    triggerEntity.reset();
    open = false;
}

}  // namespace logic::hud
