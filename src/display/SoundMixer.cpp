#include "display/SoundMixer.h"

#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "display/SDLLibrary.h"
#include "util/Log.h"
#include "util/SharedLibrary.h"

namespace display {
namespace {

// The mixer library's functions this file calls. The library (and the codecs,
// synthesizers and sound servers it pulls in) is opened on the first sound.
#define PEBBLE_MIXER_FUNCTIONS(X) \
    X(AllocateChannels)           \
    X(ChannelFinished)            \
    X(CloseAudio)                 \
    X(FreeChunk)                  \
    X(HaltChannel)                \
    X(Init)                       \
    X(LoadWAV_RW)                 \
    X(OpenAudio)                  \
    X(PlayChannel)                \
    X(Playing)                    \
    X(QuerySpec)                  \
    X(Quit)                       \
    X(QuickLoad_RAW)              \
    X(SetPanning)                 \
    X(Volume)

struct MixerApi {
#define PEBBLE_MIXER_FIELD(name) decltype(&::Mix_##name) name = nullptr;
    PEBBLE_MIXER_FUNCTIONS(PEBBLE_MIXER_FIELD)
#undef PEBBLE_MIXER_FIELD
};

bool bindMixer(util::SharedLibrary& library, MixerApi& api, std::string& error) {
#define PEBBLE_MIXER_BIND(name) &&library.bind("Mix_" #name, api.name, error)
    return true PEBBLE_MIXER_FUNCTIONS(PEBBLE_MIXER_BIND);
#undef PEBBLE_MIXER_BIND
}

util::LibraryFunctions<MixerApi>& mixerLibrary() {
    // The runtime name of SDL2_mixer 2.x (its ABI has kept it since 2.0).
    // Never destroyed: sounds freed by other objects' destructors at exit still
    // call through it.
    static auto& library = *new util::LibraryFunctions<MixerApi>("libSDL2_mixer-2.0.so.0", &bindMixer);
    return library;
}

// Only called once the mixer is open (or a chunk exists), so the table is there.
const MixerApi& mix() { return *mixerLibrary().lastLoaded(); }

// The one function of the system sound library this file calls, to hear its
// complaints. The mixer opens that library itself once it plays on it.
struct AlsaApi {
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler = nullptr;
};

bool bindAlsa(util::SharedLibrary& library, AlsaApi& api, std::string& error) {
    return library.bind("snd_lib_error_set_handler", api.snd_lib_error_set_handler, error);
}

util::LibraryFunctions<AlsaApi>& alsaLibrary() {
    static auto& library = *new util::LibraryFunctions<AlsaApi>("libasound.so.2", &bindAlsa);
    return library;
}

// The sound library's own complaints (no card in a container, a missing
// plug-in) go to the log like every other line instead of straight to the
// terminal.
void alsaToLog(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LOG("sound library: ", file ? file : "?", ":", line, " (", function ? function : "?", ") ", text);
}

// Written by the frame thread when a sound starts; read by the audio thread.
std::atomic<uint32_t> g_startedGen[SoundMixer::CHANNELS];
// Written by the audio thread when a channel ends: the generation that ended.
std::atomic<uint32_t> g_finishedGen[SoundMixer::CHANNELS];
uint32_t g_nextGen = 1;

void onChannelFinished(int channel) {
    if (channel < 0 || channel >= SoundMixer::CHANNELS) return;
    g_finishedGen[channel].store(g_startedGen[channel].load());
}

Uint8 panLevel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

void applyTransform(int channel, double volume, double pan) {
    if (!std::isfinite(volume)) volume = 1;
    if (!std::isfinite(pan)) pan = 0;
    mix().Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
    pan = std::clamp(pan, -1.0, 1.0);
    mix().SetPanning(channel, panLevel(1.0 - pan), panLevel(1.0 + pan));
}

}  // namespace

SoundMixer::Chunk::~Chunk() {
    if (_chunk) mix().FreeChunk(_chunk);  // halts the channels that play it
}

double SoundMixer::Chunk::lengthMs() const {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!_chunk || !mix().QuerySpec(&freq, &format, &channels) || freq <= 0) return 0;
    double frameBytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels;
    return _chunk->alen / frameBytes * 1000.0 / freq;
}

SoundMixer& SoundMixer::instance() {
    static SoundMixer mixer;
    return mixer;
}

bool SoundMixer::ensureOpen() {
    if (_open) return true;
    if (_failed) return false;
    std::string missing;
    if (!loadSDL(missing) || !mixerLibrary().get(missing)) {
        // Without the mixer library the program still runs, silently.
        _failed = true;
        LOG("ERROR - sound unavailable, sounds stay silent: ", missing);
        return false;
    }
    // Without the system sound library there is no sound card to hear from.
    std::string noAlsa;
    if (const AlsaApi* alsa = alsaLibrary().get(noAlsa)) alsa->snd_lib_error_set_handler(&alsaToLog);
    bool opened = sdl().InitSubSystem(SDL_INIT_AUDIO) == 0 && mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (!opened) {
        // No sound device (a server, a container): play silently on SDL's dummy
        // driver, so sounds still start, end and report completion as usual.
        LOG("WARN - no audio device, sounds play silently: ", sdl().GetError());
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        opened = sdl().InitSubSystem(SDL_INIT_AUDIO) == 0 && sdl().AudioInit("dummy") == 0 &&
                 mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    if (!opened) {
        _failed = true;
        LOG("ERROR - audio unavailable: ", sdl().GetError());
        return false;
    }
    mix().Init(MIX_INIT_OGG | MIX_INIT_MP3);
    mix().AllocateChannels(CHANNELS);
    for (int i = 0; i < CHANNELS; ++i) {
        g_startedGen[i].store(0);
        g_finishedGen[i].store(0);
        _reported[i] = 0;
    }
    mix().ChannelFinished(&onChannelFinished);
    _open = true;
    return true;
}

std::shared_ptr<SoundMixer::Chunk> SoundMixer::decode(const std::string& bytes, std::string& error) {
    if (!ensureOpen()) {
        error = "audio unavailable";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "no sound data";
        return nullptr;
    }
    SDL_RWops* rw = sdl().RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* c = rw ? mix().LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        error = sdl().GetError();
        return nullptr;
    }
    return std::shared_ptr<Chunk>(new Chunk(c, nullptr));
}

SoundMixer::Handle SoundMixer::play(const std::shared_ptr<Chunk>& chunk, double startMs, int loops, double volume,
                                    double pan) {
    if (!chunk || !chunk->get() || !ensureOpen()) return {};
    std::shared_ptr<Chunk> source = chunk;
    if (startMs > 0 && std::isfinite(startMs)) {
        // A later start plays a view of the same samples from the offset.
        int freq = 0, channels = 0;
        Uint16 format = 0;
        mix().QuerySpec(&freq, &format, &channels);
        Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        double frames = std::floor(startMs * freq / 1000.0);
        Uint32 offset = frames * frameBytes >= chunk->get()->alen ? chunk->get()->alen
                                                                   : static_cast<Uint32>(frames) * frameBytes;
        if (offset >= chunk->get()->alen) return {};
        Mix_Chunk* view = mix().QuickLoad_RAW(chunk->get()->abuf + offset, chunk->get()->alen - offset);
        if (!view) return {};
        source = std::shared_ptr<Chunk>(new Chunk(view, chunk));
    }
    int ch = -1;
    for (int i = 0; i < CHANNELS; ++i) {
        if (!mix().Playing(i)) {
            ch = i;
            break;
        }
    }
    if (ch < 0) return {};
    // The previous occupant ended; report it even if no poll ran in between.
    uint32_t previous = g_startedGen[ch].load();
    if (previous != 0 && previous != _reported[ch]) {
        _reported[ch] = previous;
        _pendingFinished.push_back({ch, previous});
    }
    uint32_t gen = g_nextGen++;
    g_startedGen[ch].store(gen);
    applyTransform(ch, volume, pan);
    int sdlLoops = std::clamp(loops, 0, 999999999);
    if (mix().PlayChannel(ch, source->get(), sdlLoops) != ch) {
        g_startedGen[ch].store(0);
        return {};
    }
    _playing[ch] = source;
    return {ch, gen};
}

bool SoundMixer::isCurrent(Handle h) const {
    return _open && h.valid() && h.channel < CHANNELS && g_startedGen[h.channel].load() == h.generation;
}

bool SoundMixer::isPlaying(Handle h) const {
    return isCurrent(h) && g_finishedGen[h.channel].load() != h.generation && mix().Playing(h.channel);
}

void SoundMixer::stop(Handle h) {
    if (isCurrent(h)) mix().HaltChannel(h.channel);
}

void SoundMixer::setTransform(Handle h, double volume, double pan) {
    if (isCurrent(h)) applyTransform(h.channel, volume, pan);
}

std::vector<SoundMixer::Handle> SoundMixer::takeFinished() {
    std::vector<Handle> out;
    out.swap(_pendingFinished);
    if (!_open) return out;
    for (int i = 0; i < CHANNELS; ++i) {
        uint32_t done = g_finishedGen[i].load();
        if (done != 0 && done != _reported[i]) {
            _reported[i] = done;
            out.push_back({i, done});
            if (g_startedGen[i].load() == done) _playing[i].reset();
        }
    }
    return out;
}

void SoundMixer::setLibraryFile(const std::string& file) {
    mixerLibrary().setFile(file);
    _failed = false;
}

const std::string& SoundMixer::libraryFile() { return mixerLibrary().file(); }

int SoundMixer::playingCount() const { return _open ? mix().Playing(-1) : 0; }

void SoundMixer::shutdown() {
    if (!_open) return;
    mix().HaltChannel(-1);
    mix().ChannelFinished(nullptr);
    for (auto& c : _playing) c.reset();
    _pendingFinished.clear();
    mix().CloseAudio();
    mix().Quit();
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

}  // namespace display
