/*
 * Lets the user choose a sound for a node by picker or by address, and previews it at the volume
 * shown on the slider. populate() builds the controls and starts the first preview through
 * playSound(), which selects the source by the node's sound type. Picks arrive as events from the
 * window that pickSound() opens, and soundSelected() writes them to the node. commit() stores the
 * volume and loop setting, disconnects the picker and ends the preview.
 */
#include "ui/nodeproperties/SoundEffectProperties.h"

#include <functional>
#include <optional>

#include "appstate/MainState.h"
#include "assets/SoundLibrary.h"
#include "assets/SoundType.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "events/SoundSelectEvent.h"
#include "game/World.h"
#include "ui/sprites/SoundSelect.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<SoundEffectProperties> SoundEffectProperties::create(
    const std::shared_ptr<logic::components::SoundEffect>& node) {
    return make<SoundEffectProperties>(node, "Sound");
}

void SoundEffectProperties::populate() {
    openPicker = widgets::PushButton::create(vBox, 0, 0, "Choose Sound", on(&SoundEffectProperties::pickSound));
    openPicker->setSize(200, 30);
    auto row = addRow();
    addLabel("Choose sound OR .mp3 URL:", 0, 0, row);
    url = addInput(node->get_url().value_or(""), on(&SoundEffectProperties::urlChanged), nullptr, 200, 32);
    loop = addCheckBox("Loop", node->loop);
    volume = widgets::HUISlider::create(vBox, 0, 0, "Volume", on(&SoundEffectProperties::onVolumeUpdate));
    volume->setSliderParams(0, 100, node->get_volume());
    volume->setSize(200, 32);
    volume->get_captionLabel()->setSize(50, 32);
    volume->get_captionLabel()->set_y(8);
    volume->get_valueLabel()->set_y(8);
    watch(volume, display::Event::CHANGE);
    // This call has to come after the button and the slider are created, because playSound()
    // relabels the one and reads the other.
    playSound();
    // Dragging only adjusts the preview's level through onVolumeUpdate(); releasing the mouse
    // starts the preview again.
    volume->addEventListener(display::MouseEvent::MOUSE_UP,
                             display::Listener(volume, "playSound", on(&SoundEffectProperties::playSound)), false, 0,
                             true);
}

// Takes the level from the slider and not from the node, so the preview uses a volume that is not
// yet committed. For built-in and uploaded sounds it also brings the button's caption in line with
// the node.
void SoundEffectProperties::playSound() {
    using assets::SoundType;
    auto library = game::World::get_instance()->soundLib;
    int32_t level = util::toInt32(volume->get_value());
    // Does nothing when there is no sound library or when the node has no value for the requested
    // source.
    auto preview = [&](const std::optional<std::string>& what, SoundType type) {
        if (library && what) library->preview(*what, type, level);
    };
    switch (node->soundType) {
        case SoundType::Unknown:
            LOG("No sound selected yet");
            return;
        case SoundType::URL:
            LOG("Using a URL, no built-in sound");
            preview(node->get_url(), SoundType::URL);
            return;
        case SoundType::S3:
        // Both types play from the sound's URL and differ only in the caption: an upload's name is
        // shown without its user prefix. The panel's copies of name and URL are refreshed too.
        case SoundType::Upload: {
            std::string name = node->get_soundName().value_or("");
            openPicker->set_label(node->soundType == SoundType::Upload ? logic::components::SoundEffect::stripUserPrefix(name) : name);
            soundName = node->get_soundName();
            soundURL = node->get_soundURL();
            preview(node->get_soundURL(), node->soundType);
            return;
        }
        case SoundType::Legacy:
            openPicker->set_label(node->get_sound().value_or(""));
            preview(node->get_sound(), SoundType::Legacy);
            return;
    }
}

// The default opener ignores the parent it is given and lets SoundSelect::open() do the work. As
// this is a static member, replacing it affects every panel.
SoundEffectProperties::PickerOpener SoundEffectProperties::openSoundPicker =
    [](const std::shared_ptr<display::DisplayObjectContainer>&) -> std::shared_ptr<display::EventDispatcher> {
    return ui::SoundSelect::open();
};

void SoundEffectProperties::pickSound() {
    // Both an opener and an overlay are needed; without either one the click is only logged.
    if (!openSoundPicker || !MainState::overlay) {
        LOG("no sound picker to open");
        return;
    }
    selectWindow = openSoundPicker(MainState::overlay);
    if (!selectWindow) return;
    // The panel owns the picker through selectWindow, so a listener with a shared pointer to the
    // panel would form a cycle and keep both alive. The weak pointer avoids this.
    std::weak_ptr<SoundEffectProperties> weak = selfAs<SoundEffectProperties>();
    selectWindow->addEventListener(events::SoundSelectEvent::SOUND_SELECTED,
                                   display::Listener(selectWindow, "soundSelected",
                                                     [weak](display::Event& e) {
                                                         auto p = weak.lock();
                                                         // Events of another class give null here and are
                                                         // ignored.
                                                         auto* picked = dynamic_cast<events::SoundSelectEvent*>(&e);
                                                         if (p && picked) p->soundSelected(*picked);
                                                     }),
                                   false, 0, true);
}

// The full name, with any user prefix, is what the node and soundName keep; the stripped form
// serves only as the caption.
void SoundEffectProperties::soundSelected(events::SoundSelectEvent& e) {
    std::string shown = logic::components::SoundEffect::stripUserPrefix(e.soundName);
    LOG("Got sound selected event - name:", e.soundName, " url:", e.soundURL, " display: '", shown, "'");
    openPicker->set_label(shown);
    soundName = e.soundName;
    soundURL = e.soundURL;
    // Clearing the field cannot store an empty address, because urlChanged() ignores empty text.
    url->set_text("");
    node->set_soundName(e.soundName);
    node->set_soundURL(e.soundURL);
}

// Emptying the field leaves the node's last address in place; only non-empty text is written.
void SoundEffectProperties::urlChanged() {
    if (!url->get_text().empty()) node->set_url(url->get_text());
}

void SoundEffectProperties::onVolumeUpdate() {
    if (auto library = game::World::get_instance()->soundLib) library->previewVolume(volume->get_value());
}

void SoundEffectProperties::commit() {
    LOG("new sound picked:", node->get_sound().value_or("null"), " url:", url->get_text());
    // A stored volume beyond 0-100 shows clamped and stays until the slider moves.
    if (touched(volume)) node->set_volume(util::toInt32(volume->get_value()));
    node->loop = loop->get_selected();
    // The listener is identified by the same owner and name as in pickSound(), without a callback.
    // After this a pick in a window that is still open no longer changes the node through this
    // panel.
    if (selectWindow)
        selectWindow->removeEventListener(events::SoundSelectEvent::SOUND_SELECTED,
                                          display::Listener(selectWindow, "soundSelected", nullptr));
    // Validation runs before displayErrors(), after the loop and volume values have been stored.
    node->validate();
    node->displayErrors();
    if (auto library = game::World::get_instance()->soundLib) library->stopPreview();
}

}  // namespace ui::nodeproperties
