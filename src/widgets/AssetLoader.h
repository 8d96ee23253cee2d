#pragma once
// The shared image loader. A loader is a batch: enqueue (URL, tag) requests,
// listen for "loadComplete", call load; every queued request starts at once and
// "loadComplete" follows when none is outstanding, whether each succeeded or
// not. getBitmapData never returns nothing: a missing image reads as a 32 x 32
// red square.
//
// On top: packaged images ("assets/" + MD5 of the URL + ".png") answer during
// enqueue; requests with the cache flag share one process-wide cache and wait
// for a request of the same URL already in flight; a tag's first failure is
// retried once.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/EventDispatcher.h"

namespace display {
class BitmapData;
class Event;
}  // namespace display

namespace util {

class VTLoader;

class AssetLoader : public display::EventDispatcher {
public:
    static constexpr const char* LOAD_COMPLETE = "loadComplete";
    static constexpr const char* LOAD_FAIL = "loadFailure";

    bool complete = false;
    std::optional<std::vector<std::shared_ptr<VTLoader>>> queue;
    std::optional<std::string> baseURL;
    std::optional<std::map<std::string, std::shared_ptr<display::BitmapData>>> loaded;
    bool addUrlStamp = false;
    int32_t assetVersion = 0;
    int32_t pendingRequests = 0;
    bool local = false;

    static std::map<std::string, std::shared_ptr<display::BitmapData>> cachedAssets;
    static std::map<std::string, bool> cachedUrls;
    static std::map<std::string, bool> failures;
    // For each cached URL in flight, the loaders waiting for it.
    static std::map<std::string, std::vector<std::weak_ptr<AssetLoader>>> waitingLoaders;

    // Without a base URL the configuration's "assetURL" is the base.
    static std::shared_ptr<AssetLoader> create(std::optional<std::string> baseURL = std::nullopt,
                                               bool addUrlStamp = false);
    AssetLoader(std::optional<std::string> baseURL, bool addUrlStamp);

    void enqueue(const std::optional<std::string>& url, const std::optional<std::string>& tag, bool cache = false,
                 bool retry = false);
    void load();
    std::shared_ptr<display::BitmapData> getBitmapData(const std::string& tag);
    void cleanup();
    void onAssetLoad(display::Event* event);
    void onAssetFail(display::Event& event);

    int32_t get_pendingNotifications() const { return _pendingNotifications; }
    int32_t set_pendingNotifications(int32_t value);

    // Forgets the process-wide cache and failures (between tests).
    static void resetStatics();

    std::string className() const override { return "AssetLoader"; }

private:
    void onAssetComplete(display::Event& event) { onAssetLoad(&event); }
    void finishBatch();
    // Finishes a cached URL's waiters: they read whatever the cache holds.
    static void releaseWaiters(const std::string& url);
    int32_t _pendingNotifications = 0;
};

}  // namespace util
