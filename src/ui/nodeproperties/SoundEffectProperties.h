#pragma once
// Settings of a Sound node: a sound of the library (picked in the sound
// picker), or a web address, whether it loops and its volume. The sound and
// the address are written at once, loop and volume at commit, which also has
// the node check its address and stops the preview. The preview plays the
// node's sound when the panel opens and on every release of the volume slider;
// the sound library fetches only http(s) addresses and packaged sounds.
//
// "Choose Sound" opens the sound picker (ui::SoundSelect) through
// `openSoundPicker`, which tests replace.

#include <memory>
#include <string>

#include "logic/components/SoundEffect.h"
#include "ui/nodeproperties/NodePanel.h"

#include <functional>
#include <optional>

namespace display {
class DisplayObjectContainer;
class EventDispatcher;
}  // namespace display
namespace events {
class SoundSelectEvent;
}

namespace ui::nodeproperties {

class SoundEffectProperties : public NodePanel<logic::components::SoundEffect> {
public:
    static std::shared_ptr<SoundEffectProperties> create(const std::shared_ptr<logic::components::SoundEffect>& node);

    // Opens the sound picker on `parent` (the overlay) and returns it; it sends
    // "SoundSelected" (events::SoundSelectEvent) for each pick.
    using PickerOpener = std::function<std::shared_ptr<display::EventDispatcher>(
        const std::shared_ptr<display::DisplayObjectContainer>& parent)>;
    static PickerOpener openSoundPicker;

    std::shared_ptr<widgets::PushButton> openPicker;
    std::shared_ptr<widgets::InputText> url;
    std::shared_ptr<widgets::CheckBox> loop;
    std::shared_ptr<widgets::HUISlider> volume;
    std::shared_ptr<display::EventDispatcher> selectWindow;
    std::optional<std::string> soundName;
    std::optional<std::string> soundURL;

    void populate() override;
    void commit() override;
    void pickSound();
    void urlChanged();
    void onVolumeUpdate();
    void playSound();
    void soundSelected(events::SoundSelectEvent& e);

    std::string className() const override { return "SoundEffectProperties"; }

private:
    friend class NodePanel<logic::components::SoundEffect>;
    SoundEffectProperties() = default;
};

}  // namespace ui::nodeproperties
