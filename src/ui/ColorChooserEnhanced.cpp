#include "ui/ColorChooserEnhanced.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appstate/MainState.h"
#include "display/DisplayObjectContainer.h"
#include "display/Event.h"
#include "events/BuilderEvent.h"
#include "appstate/Grid.h"
#include "ui/imageeditor/ColorPicker.h"
#include "util/Log.h"
#include "widgets/InputText.h"
#include "widgets/WindowComponent.h"

namespace ui {

int32_t ColorChooserEnhanced::lastColor = INITIAL_LAST_COLOR;
std::weak_ptr<ColorChooserEnhanced> ColorChooserEnhanced::current;

namespace {
std::string windowText(const std::weak_ptr<widgets::WindowComponent>& window) {
    auto w = window.lock();
    return w ? w->toString() : std::string("null");
}
}  // namespace

std::shared_ptr<ColorChooserEnhanced> ColorChooserEnhanced::create(const Parent& parent, bool alphaEnabled) {
    std::shared_ptr<ColorChooserEnhanced> chooser(new ColorChooserEnhanced());
    chooser->alphaEnabled = alphaEnabled;
    chooser->build(parent, 0, 0, nullptr);
    chooser->set_usePopup(true);
    chooser->set_value(lastColor);
    return chooser;
}

ColorChooserEnhanced::ColorChooserEnhanced() : ColorChooser(0xFF0000) {}

ColorChooserEnhanced::~ColorChooserEnhanced() {
    // A picker left open by a chooser that goes has nobody to answer.
    if (popUp) {
        auto picker = popUp;
        popUp.reset();
        if (auto parent = picker->get_parent()) parent->removeChild(picker);
    }
}

void ColorChooserEnhanced::displayColors() { showColorPicker(); }

void ColorChooserEnhanced::showColorPicker() {
    if (current.lock()) return;
    auto me = selfAs<ColorChooserEnhanced>();
    previousWin = Grid::currentWindow;
    std::weak_ptr<ColorChooserEnhanced> weak = me;
    popUp = imageeditor::ColorPicker::create(MainState::overlay, 300, 300, [weak](int32_t color) {
        if (auto chooser = weak.lock()) chooser->colorSelected(color);
    }, get_value(), alphaEnabled);
    popUp->addEventListener(display::Event::REMOVED, me, &ColorChooserEnhanced::onPickerRemoved);
    popUp->set_targetObject(me);
    if (auto parent = popUp->get_parent()) parent->setChildIndex(popUp, parent->get_numChildren() - 1);
    current = me;
}

// However the picker went (its own close, its window closing, a level switch),
// the program-wide lock goes with it.
void ColorChooserEnhanced::onPickerRemoved(display::Event& e) {
    if (!popUp || e.get_target().get() != popUp.get()) return;
    popUp->removeEventListener(display::Event::REMOVED, selfAs<ColorChooserEnhanced>(),
                               &ColorChooserEnhanced::onPickerRemoved);
    popUp.reset();
    if (current.lock().get() == this) current.reset();
}

void ColorChooserEnhanced::colorSelected(int32_t color) { pickColor(color); }

void ColorChooserEnhanced::closePicker(const char* logPrefix) {
    auto picker = popUp;
    popUp.reset();
    picker->removeEventListener(display::Event::REMOVED, selfAs<ColorChooserEnhanced>(),
                                &ColorChooserEnhanced::onPickerRemoved);
    picker->close();
    LOG(logPrefix, windowText(previousWin));
    Grid::currentWindow = previousWin;
}

void ColorChooserEnhanced::pickColor(int32_t color) {
    auto me = selfAs<ColorChooserEnhanced>();
    uint32_t c = static_cast<uint32_t>(color);
    LOG("new color selected! r:", (c >> 16) & 255, " g:", (c >> 8) & 255, " b:", c & 255, " a:", c >> 24);
    if (!alphaEnabled) {
        LOG("NEW COLOR:", static_cast<int32_t>(c));
        c &= 0xFFFFFF;
        LOG("NOW COLOR:", static_cast<int32_t>(c));
    }
    if (popUp) closePicker("restore previous window:");
    popUp.reset();
    set_value(static_cast<int32_t>(c));
    current.reset();
    // Later choosers (the sprite editor's pen among them) start from it: a
    // colour without an alpha of its own is opaque, not transparent.
    lastColor = static_cast<int32_t>(alphaEnabled ? c : c | 0xFF000000u);
    events::BuilderEvent picked(COLOR, static_cast<int32_t>(c));
    dispatchEvent(picked);
}

void ColorChooserEnhanced::closePopup() { pickColor(get_value()); }

void ColorChooserEnhanced::cancelPopup() {
    auto chooser = current.lock();
    if (!chooser) return;
    if (chooser->popUp) chooser->closePicker("Popup Cancel - restore previous window:");
    chooser->popUp.reset();
    current.reset();
}

int32_t ColorChooserEnhanced::set_value(int32_t v) {
    uint32_t rgb = static_cast<uint32_t>(v) & 0xFFFFFF;
    char text[16];
    std::snprintf(text, sizeof text, "%06X", rgb);
    _input->set_text(text);
    // Read back from the input as the kit shows it; unreadable text reads as 0.
    uint32_t shown = static_cast<uint32_t>(std::strtoul(_input->get_text().c_str(), nullptr, 16)) & 0xFFFFFF;
    // The input shows RGB only; with alpha on, the value keeps the alpha it was
    // given, so the picker opens on it and hands it back (its original swatch,
    // closing the picker) instead of a transparent colour.
    uint32_t alpha = alphaEnabled ? static_cast<uint32_t>(v) & 0xFF000000u : 0;
    _value = static_cast<int32_t>(alpha | shown);
    invalidate();
    return static_cast<int32_t>(rgb);
}

void ColorChooserEnhanced::onChange(display::Event& e) {
    e.stopImmediatePropagation();
    std::string hex = _input->get_text().substr(0, 6);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    LOG("ASSIGN HEX COLOR:", hex);
    if (hex.size() < 6) return;
    // Only a whole colour applies: a stray character would otherwise pick
    // whatever its leading digits happen to read as.
    if (!std::all_of(hex.begin(), hex.end(), [](unsigned char ch) { return std::isxdigit(ch) != 0; })) return;
    _value = static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    _oldColorChoice = get_value();
    invalidate();
    display::Event changed(display::Event::CHANGE);
    dispatchEvent(changed);
    pickColor(_value);
}

void ColorChooserEnhanced::resetStatics() {
    cancelPopup();
    current.reset();
    lastColor = INITIAL_LAST_COLOR;
}

}  // namespace ui
