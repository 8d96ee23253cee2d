#pragma once
// The game's sounds: one VantSound per location, taken from the application
// package on first use and cached (failures included); the base locations of
// each sound type; the back end's list of available sounds; one preview.
//
// A packaged sound is "assets/" + MD5 + ".mp3.ogg", the MD5 taken of the
// location when it contains "http", else of pathTo(location). Locations from
// game data may name an http(s) URL or a packaged asset only, never a file.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/SoundType.h"

namespace display {
class Sound;
class SoundChannel;
class Event;
class IOErrorEvent;
class EventDispatcher;
}  // namespace display
namespace server {
class RESTClientEvent;
}

namespace assets {

class VantSound;

class SoundLibrary : public std::enable_shared_from_this<SoundLibrary> {
public:
    std::vector<std::string> available;
    std::map<std::string, std::shared_ptr<VantSound>> sounds;
    std::shared_ptr<display::Sound> previewSound;
    std::shared_ptr<display::SoundChannel> previewChannel;

    static std::string assetPath;
    static std::string audioAssetPath;
    static std::string audioUploadAssetPath;

    void init();
    void loadHandler(server::RESTClientEvent& event);
    static std::string pathTo(const std::string& name, SoundType type);
    // The text whose MD5 names the packaged sound of a location.
    static std::string hashSource(const std::string& location, SoundType type);
    // "assets/" + MD5 of the hash source + ".mp3.ogg"
    static std::string packagedId(const std::string& location, SoundType type);

    std::shared_ptr<VantSound> get(const std::string& location, bool isMusic, SoundType type);
    bool loadFromAppPackage(const std::string& location, const std::shared_ptr<VantSound>& sound, bool isMusic,
                            SoundType type);
    void preview(const std::string& name, SoundType type, int32_t volume = 100);
    void previewLoaded(display::Event& event);
    void previewFailed(display::IOErrorEvent& event);
    void stopPreview();
    // These do nothing: sounds keep playing while the world is paused.
    void previewVolume(double) {}
    void pause() {}
    void resume() {}
    void unloadAll();

    // Base locations back to empty (between tests).
    static void resetStatics();

private:
    void onPreviewFailure(display::Event& event);
    // The preview's listeners need a shared owner; it lives as long as the library.
    std::shared_ptr<display::EventDispatcher> _previewOwner;
};

}  // namespace assets
