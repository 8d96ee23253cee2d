#pragma once
// One playing instance of a Sound. The handle is generation-checked: after the
// sound ended, stop() and the transform setter do nothing, even when the mixer
// slot already plays another sound. "soundComplete" is dispatched on the frame
// loop when the sound ends by itself (not after stop()). A playing channel is
// kept alive by the mixer until it ends.

#include <memory>
#include <string>

#include "display/EventDispatcher.h"
#include "display/SoundMixer.h"
#include "display/SoundTransform.h"

namespace display {

class SoundChannel : public EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    SoundChannel(SoundMixer::Handle handle, SoundTransform transform, double startMs);

    void stop();
    const SoundTransform& get_soundTransform() const { return _transform; }
    void set_soundTransform(const SoundTransform& t);
    // Milliseconds played (from the frame clock; approximate).
    double get_position() const;
    bool isPlaying() const;
    // Ended by itself or stopped: the handle no longer reaches the mixer.
    bool isFinished() const { return _stopped || _ended; }
    SoundMixer::Handle handle() const { return _handle; }

    std::string className() const override { return "SoundChannel"; }

    // Registers a channel that started; dispatches "soundComplete" for those that
    // ended since the last call (the frame loop calls this).
    static void track(const std::shared_ptr<SoundChannel>& channel);
    static void pollCompletions();
    static size_t trackedCount();
    static void resetForTests();

private:
    SoundMixer::Handle _handle;
    SoundTransform _transform;
    double _startMs = 0;
    long long _startedAt = 0;
    bool _stopped = false;
    bool _ended = false;
};

}  // namespace display
