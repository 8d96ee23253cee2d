#pragma once
// One sound of the game: a platform sound, the channels it plays on, and its
// load state. Listeners wait for "SoundLoaded" on the sound itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/SoundState.h"
#include "display/EventDispatcher.h"

namespace display {
class Sound;
class SoundChannel;
class SoundTransform;
class Event;
class IOErrorEvent;
}  // namespace display

namespace assets {

class VantSound : public display::EventDispatcher {
public:
    std::shared_ptr<display::Sound> sound;
    // Unset until a load begins; the library never hands out an unset sound.
    std::optional<SoundState> state;
    // Channels started since the last stop; an entry is null when the platform
    // gave no channel. Finished channels are pruned as new ones start.
    std::vector<std::shared_ptr<display::SoundChannel>> channels;

    static std::shared_ptr<VantSound> create();
    VantSound();

    void load(const std::string& url);
    void play(bool loop, const display::SoundTransform* transform);
    void stop();
    void volume(double value);
    void onLoad(display::Event* event);
    void onError(display::IOErrorEvent& event);
    void removeListeners();

    std::string toString() const override { return "[VantSound]"; }
    std::string className() const override { return "VantSound"; }

private:
    void onLoadEvent(display::Event& event) { onLoad(&event); }
    void onFailure(display::Event& event);
};

}  // namespace assets
