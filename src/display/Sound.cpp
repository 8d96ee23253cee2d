/*
 * Turns encoded bytes, given directly or fetched over the network, into one decoded chunk that
 * play() hands to the mixer. load() only starts a transfer; its callback later stores the chunk
 * and dispatches "complete", or dispatches an error event. A nonzero _transfer marks a transfer
 * that close() can still cancel, and play() returns null while there is no chunk.
 */
#include "display/Sound.h"

#include "display/Event.h"
#include "display/FrameServices.h"
#include "display/IOErrorEvent.h"
#include "display/NetEngine.h"
#include "display/SecurityErrorEvent.h"
#include "util/Log.h"
#include "util/Redact.h"

namespace display {

std::shared_ptr<Sound> Sound::fromBytes(const std::string& bytes, std::string& error) {
    auto chunk = SoundMixer::instance().decode(bytes, error);
    if (!chunk) return nullptr;
    auto s = std::make_shared<Sound>();
    s->_chunk = std::move(chunk);
    return s;
}

bool Sound::loadCompressedDataFromByteArray(const ByteArray& bytes) {
    std::string error;
    // Decoded into a local first, so after a failure a sound loaded earlier stays playable.
    auto chunk = SoundMixer::instance().decode(bytes.bytes(), error);
    if (!chunk) {
        LOG("ERROR - sound data could not be decoded: ", error);
        return false;
    }
    _chunk = std::move(chunk);
    return true;
}

bool Sound::load(const URLRequest& request) {
    FrameServices::ensureInstalled();
    // Cancels a transfer still running, since _transfer can track just one.
    close();
    _url = request.url;
    // The engine holds the sound until the transfer ends.
    auto self = std::static_pointer_cast<Sound>(this->self());
    _transfer = NetEngine::instance().start(request.toNetRequest(), [self](const NetResponse& r) {
        // Cleared before any event goes out, so a listener can call load() or close() without
        // cancelling this finished transfer.
        self->_transfer = 0;
        if (r.outcome == NetResponse::Outcome::SecurityError) {
            SecurityErrorEvent e(SecurityErrorEvent::SECURITY_ERROR, false, false, r.errorText);
            self->dispatchEvent(e);
            return;
        }
        std::string error = r.errorText;
        if (r.outcome == NetResponse::Outcome::Complete) {
            self->_chunk = SoundMixer::instance().decode(r.body, error);
            if (self->_chunk) {
                Event e(Event::COMPLETE);
                self->dispatchEvent(e);
                return;
            }
            error = "sound data could not be decoded (" + error + "): " + util::redactToken(self->_url);
        }
        IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, error);
        self->dispatchEvent(e);
    });
    return true;
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform* transform) {
    if (!_chunk) return nullptr;
    FrameServices::ensureInstalled();
    SoundTransform t = transform ? *transform : SoundTransform();
    // The handle is also invalid when startTime lies at or past the end of the sound.
    auto handle = SoundMixer::instance().play(_chunk, startTime, loops, t.volume, t.pan);
    if (!handle.valid()) return nullptr;
    auto channel = std::make_shared<SoundChannel>(handle, t, startTime);
    // Without this, pollCompletions() could not match the ended handle to its channel, and
    // "soundComplete" would not be dispatched.
    SoundChannel::track(channel);
    return channel;
}

double Sound::get_length() const { return _chunk ? _chunk->lengthMs() : 0; }

void Sound::close() {
    if (_transfer) NetEngine::instance().cancel(_transfer);
    _transfer = 0;
}

}  // namespace display
