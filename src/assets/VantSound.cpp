/*
 * Drives one platform sound through loading, playing and stopping, with the state field gating the
 * steps. load() hooks both outcomes of the platform load, and success and failure end in the same
 * AudioEvent on this object, so a waiter has to read the state to tell them apart. play() collects
 * channels that stop() and volume() then walk. A shared_ptr must own the object before load(),
 * because listeners and events are built from shared_from_this().
 */
#include "assets/VantSound.h"

#include "display/IOErrorEvent.h"
#include "display/Sound.h"
#include "display/SoundChannel.h"
#include "display/SoundTransform.h"
#include "display/URLRequest.h"
#include "events/AudioEvent.h"
#include "util/Log.h"

namespace assets {

std::shared_ptr<VantSound> VantSound::create() { return std::make_shared<VantSound>(); }

VantSound::VantSound() : sound(std::make_shared<display::Sound>()) {}

void VantSound::load(const std::string& url) {
    state = SoundState::Loading;
    display::URLRequest request(url);
    auto self = std::static_pointer_cast<VantSound>(shared_from_this());
    sound->addEventListener(display::IOErrorEvent::IO_ERROR, self, &VantSound::onFailure);
    sound->addEventListener(display::Event::COMPLETE, self, &VantSound::onLoadEvent);
    if (!sound->load(request)) {
        // A load that cannot even start would leave waiters hanging: fail now.
        LOG("unable to load sound file:", url);
        // The state is set before the dispatch, so a waiter that looks at it from its handler
        // already finds Failed.
        state = SoundState::Failed;
        removeListeners();
        events::AudioEvent loaded(self);
        dispatchEvent(loaded);
    }
}

// Ready, Playing and Stopped pass both guards, and so does an unset state. A call while already
// playing adds a further channel beside the first.
void VantSound::play(bool loop, const display::SoundTransform* transform) {
    if (state == SoundState::Failed) {
        LOG("Error - cannot play missing sound file");
        return;
    }
    if (state == SoundState::Loading) {
        LOG("Error - cannot play sound until load is complete");
        return;
    }
    // Channels that ended by themselves would pile up for the whole run.
    std::erase_if(channels, [](const std::shared_ptr<display::SoundChannel>& c) { return c && c->isFinished(); });
    // Looping is a very large repeat count, not an endless one.
    auto channel = sound ? sound->play(0, loop ? 999999 : 0, transform) : nullptr;
    // A null channel is kept too, and stop() logs it.
    channels.push_back(channel);
    state = SoundState::Playing;
}

void VantSound::stop() {
    if (state != SoundState::Playing) {
        LOG("sound not playing, won't stop");
        return;
    }
    for (const auto& channel : channels) {
        if (channel)
            channel->stop();
        else
            LOG("ERROR! can't find channel, can't stop :(");
    }
    state = SoundState::Stopped;
    channels.clear();
}

// Reaches the channels held now; one started later takes the transform given to play().
void VantSound::volume(double value) {
    for (const auto& channel : channels) {
        if (!channel) continue;
        display::SoundTransform t = channel->get_soundTransform();
        t.volume = value;
        channel->set_soundTransform(t);
    }
}

void VantSound::onLoad(display::Event*) {
    // A completion that arrives in another state, such as Failed, leaves that state alone but
    // still releases the waiters.
    if (state == SoundState::Loading) state = SoundState::Ready;
    auto self = std::static_pointer_cast<VantSound>(shared_from_this());
    events::AudioEvent loaded(self);
    dispatchEvent(loaded);
    removeListeners();
}

void VantSound::onFailure(display::Event& event) {
    if (auto* io = dynamic_cast<display::IOErrorEvent*>(&event)) onError(*io);
}

void VantSound::onError(display::IOErrorEvent& event) {
    LOG("ERROR: Failed to load sound");
    LOG(event.toString());
    LOG(event.text);
    state = SoundState::Failed;
    removeListeners();
    // Waiters for the data are released; they find the sound failed.
    auto self = std::static_pointer_cast<VantSound>(shared_from_this());
    events::AudioEvent loaded(self);
    dispatchEvent(loaded);
}

void VantSound::removeListeners() {
    if (!sound) return;
    auto self = std::static_pointer_cast<VantSound>(shared_from_this());
    sound->removeEventListener(display::IOErrorEvent::IO_ERROR, self, &VantSound::onFailure);
    sound->removeEventListener(display::Event::COMPLETE, self, &VantSound::onLoadEvent);
}

}  // namespace assets
