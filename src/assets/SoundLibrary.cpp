/*
 * Finds, loads and caches the game's sounds and plays a separate preview. init sets the base
 * locations from the configuration and, outside play-only mode, asks the back end for its list.
 * get turns a location and type into the hashed id of a packaged asset; effects load at once,
 * while music finishes later through callbacks. The static base locations enter the hash, so init
 * must run before get for names that pathTo prefixes. preview goes another way: it loads from a
 * web address and starts playing in previewLoaded.
 */
#include "assets/SoundLibrary.h"

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "assets/VantSound.h"
#include "display/Assets.h"
#include "display/IOErrorEvent.h"
#include "display/Sound.h"
#include "display/SoundChannel.h"
#include "display/URLRequest.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace assets {

std::string SoundLibrary::assetPath;
std::string SoundLibrary::audioAssetPath;
std::string SoundLibrary::audioUploadAssetPath;

namespace {
// A missing key becomes the text "null", so a base location is still built, for example
// "null/assets/sound/".
std::string configText(const char* key) { return util::Config::getKey(key).value_or("null"); }

bool isWebLocation(const std::string& location) {
    return location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
}
}  // namespace

void SoundLibrary::resetStatics() {
    assetPath.clear();
    audioAssetPath.clear();
    audioUploadAssetPath.clear();
}

void SoundLibrary::init() {
    // A list that has arrived is kept, and a repeated call then does nothing. In play-only mode
    // the list isn't requested, but the base locations are still set.
    if (!available.empty()) return;
    if (BuilderState::playOnly) {
        LOG("Skip sound list loading, no editor available");
    } else {
        LOG("load sound assets");
        auto client = server::RESTClient::create("asset_sound");
        auto self = shared_from_this();
        // The weak pointer lets the library be destroyed while the request is pending; a late
        // answer is then dropped.
        auto handler = [weak = std::weak_ptr<SoundLibrary>(self)](display::Event& e) {
            auto lib = weak.lock();
            auto* rest = dynamic_cast<server::RESTClientEvent*>(&e);
            if (lib && rest) lib->loadHandler(*rest);
        };
        // One handler serves both outcomes, because loadHandler takes the response only when it is
        // an array.
        client->addEventListener(server::RESTClientEvent::FAILURE, display::Listener(client, "soundList", handler));
        client->addEventListener(server::RESTClientEvent::SUCCESS, display::Listener(client, "soundList", handler));
        client->invoke("list", nullptr);
    }
    assetPath = configText(util::Config::ASSETS) + "/assets/sound/";
    audioAssetPath = configText(util::Config::ASSETS_AUDIO);
    audioUploadAssetPath = configText(util::Config::ASSETS_AUDIO_UPLOAD);
}

void SoundLibrary::loadHandler(server::RESTClientEvent& event) {
    LOG("sound assets loaded");
    if (!event.response.is_array()) return;
    for (const auto& entry : event.response) available.push_back(server::valueText(entry));
}

// S3 names are joined to their base without a separator, so any slash has to come from the
// configured base; Upload adds one here. With the assets key "data", the Legacy name "hit.mp3"
// becomes "data/assets/sound/hit.mp3".
std::string SoundLibrary::pathTo(const std::string& name, SoundType type) {
    switch (type) {
        case SoundType::Unknown:
            LOG("ERROR! cannot find path to unknown sound type");
            return name;
        case SoundType::URL: return name;
        case SoundType::S3: return audioAssetPath + name;
        case SoundType::Legacy: return assetPath + name;
        case SoundType::Upload: return audioUploadAssetPath + "/" + name;
    }
    return name;
}

// The choice rests on the text, not the type: an http address is hashed unchanged even when the
// type is Legacy.
std::string SoundLibrary::hashSource(const std::string& location, SoundType type) {
    return location.find("http") != std::string::npos ? location : pathTo(location, type);
}

std::string SoundLibrary::packagedId(const std::string& location, SoundType type) {
    return "assets/" + util::md5Hex(hashSource(location, type)) + ".mp3" + ".ogg";
}

// The cache key is the location alone, so isMusic and type count only on the first request for it.
// The entry is stored before loading, and a failed one stays until unloadAll, so it isn't tried
// again before that.
std::shared_ptr<VantSound> SoundLibrary::get(const std::string& location, bool isMusic, SoundType type) {
    LOG("fetching sound:", location, " isMusic:", isMusic, " soundType:", soundTypeName(type));
    auto it = sounds.find(location);
    if (it != sounds.end()) return it->second;
    auto sound = VantSound::create();
    sounds[location] = sound;
    if (!loadFromAppPackage(location, sound, isMusic, type)) {
        LOG("ERROR - native target missing sound asset:", location);
        sound->state = SoundState::Failed;
    }
    return sound;
}

// Returns false when there is no bundle, no asset under the hashed id, or an effect that yields no
// data. For music, true means only that loading has begun; the state can still turn to Failed.
bool SoundLibrary::loadFromAppPackage(const std::string& location, const std::shared_ptr<VantSound>& sound,
                                      bool isMusic, SoundType type) {
    if (!BuilderState::bundled) return false;
    std::string key = util::md5Hex(hashSource(location, type)) + ".mp3" + ".ogg";
    if (location.find("http") != std::string::npos)
        LOG("use sound hash key as is:", location);
    else
        LOG("add full path to sound hash:", pathTo(location, type));
    LOG("check cache :", key, " for url:", location);
    std::string id = "assets/" + key;
    if (!display::Assets::exists(id, display::AssetType::SOUND)) {
        LOG("SOUND ASSET CACHE MISS:", key);
        return false;
    }
    LOG("SOUND ASSET CACHE HIT:", key);
    if (isMusic) {
        LOG("music loading from disk.");
        // Set before the call, so a callback that runs at once has the last word on the state.
        sound->state = SoundState::Loading;
        // Weak, so a pending load doesn't by itself keep a sound alive after unloadAll.
        std::weak_ptr<VantSound> weak = sound;
        display::Assets::loadSound(
            id,
            [weak](std::shared_ptr<display::Sound> loaded) {
                LOG("Music future complete.");
                if (auto s = weak.lock()) {
                    s->sound = std::move(loaded);
                    s->onLoad(nullptr);
                }
            },
            [weak](const std::string&) {
                LOG("Sound future failed.");
                if (auto s = weak.lock()) {
                    s->state = SoundState::Failed;
                    // Waiters for the data are released; they find the sound failed.
                    s->onLoad(nullptr);
                }
            });
    } else {
        LOG("sound loading from disk.");
        auto loaded = display::Assets::getSound(id);
        if (!loaded) {
            LOG("unable to load sound file:", location);
            sound->state = SoundState::Failed;
            return false;
        }
        sound->sound = std::move(loaded);
        sound->state = SoundState::Ready;
    }
    LOG("sound loaded from disk:", sound->sound ? sound->sound->toString() : std::string("null"));
    return true;
}

void SoundLibrary::preview(const std::string& name, SoundType type, int32_t) {
    std::string location = pathTo(name, type);
    LOG("Preview sound: ", location);
    // The running preview ends even when the new location is refused below.
    stopPreview();
    if (!isWebLocation(location)) {
        // Game data must not make the program read local files.
        LOG("Unable to preview file:refused location ", location);
        return;
    }
    display::URLRequest request(location);
    previewSound = std::make_shared<display::Sound>();
    if (!_previewOwner) _previewOwner = std::make_shared<display::EventDispatcher>();
    auto weak = std::weak_ptr<SoundLibrary>(shared_from_this());
    // Both listeners go on before load, so an early result isn't missed.
    previewSound->addEventListener(display::Event::COMPLETE,
                                   display::Listener(_previewOwner, "previewLoaded", [weak](display::Event& e) {
                                       if (auto lib = weak.lock()) lib->previewLoaded(e);
                                   }));
    previewSound->addEventListener(display::IOErrorEvent::IO_ERROR,
                                   display::Listener(_previewOwner, "previewFailed", [weak](display::Event& e) {
                                       if (auto lib = weak.lock()) lib->onPreviewFailure(e);
                                   }));
    previewSound->load(request);
}

void SoundLibrary::onPreviewFailure(display::Event& event) {
    if (auto* io = dynamic_cast<display::IOErrorEvent*>(&event)) previewFailed(*io);
}

void SoundLibrary::previewLoaded(display::Event&) {
    LOG("Preview load complete, playing");
    if (!previewSound) {
        LOG("Error - unable to preview null sound");
        return;
    }
    if (previewChannel) {
        LOG("previous sound playing, stop it.");
        previewChannel->stop();
    }
    previewChannel = previewSound->play(0, 0, nullptr);
    // The owner and names repeat those given in preview, so that the same listeners are meant; no
    // function is needed to remove them.
    previewSound->removeEventListener(display::Event::COMPLETE,
                                      display::Listener(_previewOwner, "previewLoaded", nullptr));
    previewSound->removeEventListener(display::IOErrorEvent::IO_ERROR,
                                      display::Listener(_previewOwner, "previewFailed", nullptr));
    LOG("preview result: ", previewChannel ? "success" : "failed");
}

void SoundLibrary::previewFailed(display::IOErrorEvent& event) { LOG("Unable to preview file:", event.text); }

// The listeners come off before the sound is released, so a load still in progress can't start
// playback afterwards. Sound and channel are checked separately, since until loading ends there is
// a sound but no channel.
void SoundLibrary::stopPreview() {
    if (previewSound) {
        previewSound->removeEventListener(display::Event::COMPLETE,
                                          display::Listener(_previewOwner, "previewLoaded", nullptr));
        previewSound->removeEventListener(display::IOErrorEvent::IO_ERROR,
                                          display::Listener(_previewOwner, "previewFailed", nullptr));
        previewSound.reset();
    }
    if (previewChannel) {
        previewChannel->stop();
        previewChannel.reset();
    }
}

void SoundLibrary::unloadAll() {
    // Callers may still hold these sounds, so they are stopped first; dropping the map alone
    // wouldn't silence them. Later requests load afresh, earlier failures included.
    for (auto& [location, sound] : sounds) sound->stop();
    sounds.clear();
}

}  // namespace assets
