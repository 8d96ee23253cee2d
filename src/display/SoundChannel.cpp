/*
 * Ties one mixer handle to the object a caller holds and reports its natural end. Sound::play()
 * registers a started channel through track(); pollCompletions() takes the ended handles from the
 * mixer, drops the matching channels from that list and dispatches their events. Once _stopped or
 * _ended is set, the channel's own methods leave the mixer alone.
 */
#include "display/SoundChannel.h"

#include <vector>

#include "display/Clock.h"
#include "display/Event.h"

namespace display {
namespace {

std::vector<std::shared_ptr<SoundChannel>>& tracked() {
    static std::vector<std::shared_ptr<SoundChannel>> channels;
    return channels;
}

}  // namespace

SoundChannel::SoundChannel(SoundMixer::Handle handle, SoundTransform transform, double startMs)
    : _handle(handle), _transform(transform), _startMs(startMs), _startedAt(Clock::getTimer()) {}

void SoundChannel::stop() {
    if (_stopped || _ended) return;
    // Set before halting: the halted handle also turns up in pollCompletions(), which uses this
    // flag to drop it without an event.
    _stopped = true;
    SoundMixer::instance().stop(_handle);
}

void SoundChannel::set_soundTransform(const SoundTransform& t) {
    _transform = t;
    if (!_stopped && !_ended) SoundMixer::instance().setTransform(_handle, t.volume, t.pan);
}

double SoundChannel::get_position() const {
    return _startMs + static_cast<double>(Clock::getTimer() - _startedAt);
}

bool SoundChannel::isPlaying() const { return !_stopped && !_ended && SoundMixer::instance().isPlaying(_handle); }

void SoundChannel::track(const std::shared_ptr<SoundChannel>& channel) { tracked().push_back(channel); }

void SoundChannel::pollCompletions() {
    auto finished = SoundMixer::instance().takeFinished();
    if (finished.empty()) return;
    std::vector<std::shared_ptr<SoundChannel>> complete;
    auto& list = tracked();
    for (const auto& h : finished) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            // Slots are reused, so the generation must match too: the end of slot 3, generation 7
            // must not finish generation 8 there.
            if ((*it)->_handle.channel == h.channel && (*it)->_handle.generation == h.generation) {
                (*it)->_ended = true;
                if (!(*it)->_stopped) complete.push_back(*it);
                list.erase(it);
                break;
            }
        }
    }
    // Dispatched after the search, since a listener that plays a sound reaches track(), which can
    // reallocate the list being walked.
    for (auto& ch : complete) {
        Event e(SOUND_COMPLETE);
        ch->dispatchEvent(e);
    }
}

size_t SoundChannel::trackedCount() { return tracked().size(); }

void SoundChannel::resetForTests() { tracked().clear(); }

}  // namespace display
