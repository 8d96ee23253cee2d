#pragma once
// The audio device behind Sound and SoundChannel, over SDL2_mixer, which is
// opened on the first sound (a missing library leaves the program silent). Mixer
// channels are reused, so every start on a channel gets a new generation and
// every operation names (channel, generation): a stale handle can never touch
// the sound that now occupies its slot. SDL_mixer reports the end of a sound on
// its audio thread; that callback only records the generation that finished,
// and the frame loop collects it with takeFinished().

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace display {

class SoundMixer {
public:
    // Decoded samples in the device format. Freeing one halts what plays it.
    class Chunk {
    public:
        ~Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        Mix_Chunk* get() const { return _chunk; }
        double lengthMs() const;

    private:
        friend class SoundMixer;
        Chunk(Mix_Chunk* c, std::shared_ptr<Chunk> parent) : _chunk(c), _parent(std::move(parent)) {}
        Mix_Chunk* _chunk;
        std::shared_ptr<Chunk> _parent;  // owner of the samples of a sub-range
    };

    struct Handle {
        int channel = -1;
        uint32_t generation = 0;
        bool valid() const { return channel >= 0; }
    };

    static constexpr int CHANNELS = 32;

    static SoundMixer& instance();

    // Opens the mixer library and the device on first use; false (logged once)
    // when there is no audio at all.
    bool ensureOpen();
    // Decodes Ogg Vorbis, MP3, WAV or FLAC bytes; null with `error` set on failure.
    std::shared_ptr<Chunk> decode(const std::string& bytes, std::string& error);

    // Starts a chunk on a free channel from `startMs`, repeating `loops` more
    // times; an invalid handle when every channel is busy.
    Handle play(const std::shared_ptr<Chunk>& chunk, double startMs, int loops, double volume, double pan);
    // Halts the sound if the handle still owns its channel.
    void stop(Handle h);
    void setTransform(Handle h, double volume, double pan);
    bool isCurrent(Handle h) const;
    // Whether the handle's sound is still sounding.
    bool isPlaying(Handle h) const;
    // Handles whose sound ended (by itself or halted) since the last call.
    std::vector<Handle> takeFinished();
    int playingCount() const;

    // Halts everything and closes the device (program exit, tests).
    void shutdown();

    // The mixer library opened on first use; another file (tests name a missing
    // one) takes effect at the next open, after shutdown().
    void setLibraryFile(const std::string& file);
    static const std::string& libraryFile();

private:
    SoundMixer() = default;
    bool _open = false;
    bool _failed = false;
    std::vector<std::shared_ptr<Chunk>> _playing = std::vector<std::shared_ptr<Chunk>>(CHANNELS);
    uint32_t _reported[CHANNELS] = {};
    std::vector<Handle> _pendingFinished;
};

}  // namespace display
