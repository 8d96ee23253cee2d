#pragma once
// Decoded audio that can be played on several channels at once. Built from
// packaged bytes (Assets) or loaded from an http(s) address: "complete" or
// "ioError" (or "securityError" for a refused address) arrives on the frame loop.

#include <cstdint>
#include <memory>
#include <string>

#include "display/EventDispatcher.h"
#include "display/SoundChannel.h"
#include "display/SoundMixer.h"
#include "display/SoundTransform.h"
#include "display/URLRequest.h"

namespace display {

class Sound : public EventDispatcher {
public:
    Sound() = default;
    // Decodes Ogg Vorbis, MP3, WAV or FLAC bytes; null with `error` set on failure.
    static std::shared_ptr<Sound> fromBytes(const std::string& bytes, std::string& error);

    // Fetches and decodes the address (create the Sound with make_shared); the
    // outcome arrives as an event. Always true: a refused address is reported
    // as "securityError" on the frame loop.
    bool load(const URLRequest& request);
    // Decodes bytes now (false when they are not audio).
    bool loadCompressedDataFromByteArray(const ByteArray& bytes);

    // Plays from `startTime` ms, repeating `loops` more times; null when the sound
    // is not loaded or every mixer channel is busy.
    std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0, const SoundTransform* transform = nullptr);
    // Length in milliseconds (0 before it is loaded).
    double get_length() const;
    bool isLoaded() const { return _chunk != nullptr; }
    std::string get_url() const { return _url; }
    // Stops a running load; the sound keeps what it had.
    void close();

    std::string className() const override { return "Sound"; }

private:
    std::shared_ptr<SoundMixer::Chunk> _chunk;
    std::string _url;
    uint64_t _transfer = 0;
};

}  // namespace display
