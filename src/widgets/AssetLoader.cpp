/*
 * Runs batches of image requests and shares cached results between loaders. enqueue answers from
 * the cache or the package, joins a request already in flight, or queues a new one; load then
 * drains the queue through onAssetLoad. Completions and failures return to onAssetLoad, which ends
 * the batch when the queue, pendingRequests and _pendingNotifications are all used up. The static
 * maps are shared by the whole process and have no lock.
 */
#include "widgets/AssetLoader.h"

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "display/IOErrorEvent.h"
#include "display/LoaderInfo.h"
#include "display/SecurityErrorEvent.h"
#include "display/Timer.h"
#include "display/URLRequest.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "widgets/VTLoader.h"

namespace util {

// Images are kept by tag, while cachedUrls and waitingLoaders go by URL without the base; failures
// goes by tag.
std::map<std::string, std::shared_ptr<display::BitmapData>> AssetLoader::cachedAssets;
std::map<std::string, bool> AssetLoader::cachedUrls;
std::map<std::string, bool> AssetLoader::failures;
std::map<std::string, std::vector<std::weak_ptr<AssetLoader>>> AssetLoader::waitingLoaders;

void AssetLoader::resetStatics() {
    cachedAssets.clear();
    cachedUrls.clear();
    failures.clear();
    waitingLoaders.clear();
}

std::shared_ptr<AssetLoader> AssetLoader::create(std::optional<std::string> baseURL, bool addUrlStamp) {
    return std::make_shared<AssetLoader>(std::move(baseURL), addUrlStamp);
}

AssetLoader::AssetLoader(std::optional<std::string> baseURL_, bool addUrlStamp_)
    : queue(std::vector<std::shared_ptr<VTLoader>>()),
      loaded(std::map<std::string, std::shared_ptr<display::BitmapData>>()),
      addUrlStamp(addUrlStamp_) {
    baseURL = baseURL_ ? baseURL_ : Config::getKey(Config::ASSETS);
}

int32_t AssetLoader::set_pendingNotifications(int32_t value) {
    _pendingNotifications = value;
    // With the queue empty, a value of 0 or less announces completion at once, from inside the
    // setter.
    if (value <= 0 && (!queue || queue->empty())) {
        complete = true;
        display::Event done(LOAD_COMPLETE);
        dispatchEvent(done);
    }
    return value;
}

void AssetLoader::enqueue(const std::optional<std::string>& url_, const std::optional<std::string>& tag, bool cache,
                          bool retry) {
    complete = false;
    if (!url_) return;
    std::string url = local ? "." + *url_ : *url_;
    // A URL already cached adds nothing to the batch; the caller still has to call load to get its
    // LOAD_COMPLETE.
    if (cache && cachedUrls.count(url)) return;
    if (BuilderState::bundled) {
        // An address is packaged under its digest; a path that is itself a
        // package name ("assets/...") is opened by that name.
        std::string id = "assets/" + md5Hex(url) + ".png";
        if (!display::Assets::exists(id, display::AssetType::IMAGE) && url_->rfind("assets/", 0) == 0) id = *url_;
        if (display::Assets::exists(id, display::AssetType::IMAGE)) {
            // A packaged image goes into this loader's own map and needs a tag to be stored. The
            // request ends here either way, without touching the network.
            if (auto bitmap = display::Assets::getBitmapData(id); bitmap && loaded && tag) (*loaded)[*tag] = bitmap;
            return;
        }
    }
    // A retry must skip this lookup: the first attempt's entry is still in waitingLoaders, so the
    // loader would end up waiting for itself.
    if (cache && !retry) {
        auto waiting = waitingLoaders.find(url);
        if (waiting != waitingLoaders.end()) {
            // Held weakly, so waiting does not keep a loader alive; releaseWaiters passes over
            // those that are gone.
            waiting->second.push_back(std::static_pointer_cast<AssetLoader>(shared_from_this()));
            set_pendingNotifications(_pendingNotifications + 1);
            return;
        }
    }
    auto request = std::make_shared<VTLoader>(url, tag.value_or(url), cache);
    auto self = std::static_pointer_cast<AssetLoader>(shared_from_this());
    auto info = request->get_contentLoaderInfo();
    info->addEventListener(display::Event::COMPLETE, self, &AssetLoader::onAssetComplete);
    info->addEventListener(display::IOErrorEvent::IO_ERROR, self, &AssetLoader::onAssetFail);
    info->addEventListener(display::SecurityErrorEvent::SECURITY_ERROR, self, &AssetLoader::onAssetFail);
    if (!queue) queue.emplace();
    queue->push_back(request);
    // operator[] creates an empty list, and its presence alone tells later callers that the URL is
    // in flight.
    if (cache && !retry) waitingLoaders[url];  // in flight, nobody waiting yet
}

void AssetLoader::load() {
    complete = false;
    onAssetLoad(nullptr);
}

void AssetLoader::releaseWaiters(const std::string& url) {
    auto it = waitingLoaders.find(url);
    if (it == waitingLoaders.end()) return;
    // The list is moved out and its entry erased before any event goes out, because a listener may
    // call enqueue and change the map.
    auto waiters = std::move(it->second);
    waitingLoaders.erase(it);
    for (auto w = waiters.rbegin(); w != waiters.rend(); ++w) {
        auto waiter = w->lock();
        if (!waiter) continue;
        int32_t before = waiter->_pendingNotifications;
        waiter->_pendingNotifications = before - 1;
        // The count before the decrement is tested: a waiter at 1 drops to 0 and finishes if its
        // queue is empty, while one at 2 waits for another URL.
        if (before <= 1 && (!waiter->queue || waiter->queue->empty())) {
            waiter->complete = true;
            display::Event done(LOAD_COMPLETE);
            waiter->dispatchEvent(done);
        }
    }
}

void AssetLoader::onAssetLoad(display::Event* event) {
    // A listener may drop the last outside reference during dispatch; this one keeps the loader
    // alive until the method returns.
    auto keep = shared_from_this();
    if (event) {
        auto info = event->targetAs<display::LoaderInfo>();
        auto request = info ? std::dynamic_pointer_cast<VTLoader>(info->get_loader()) : nullptr;
        if (request) {
            auto self = std::static_pointer_cast<AssetLoader>(shared_from_this());
            // The loader's listeners come off once the request has completed, which also ends the
            // tie between the request and this batch.
            info->removeEventListener(display::Event::COMPLETE, self, &AssetLoader::onAssetComplete);
            info->removeEventListener(display::IOErrorEvent::IO_ERROR, self, &AssetLoader::onAssetFail);
            info->removeEventListener(display::SecurityErrorEvent::SECURITY_ERROR, self, &AssetLoader::onAssetFail);
            --pendingRequests;
            auto content = std::dynamic_pointer_cast<display::Bitmap>(info->get_content());
            auto bitmap = content ? content->get_bitmapData() : nullptr;
            if (request->cache) {
                // The cache is filled before the waiters are released, since their LOAD_COMPLETE
                // listeners may read the bitmap straight away.
                cachedUrls[request->url] = true;
                cachedAssets[request->tag] = bitmap;
                releaseWaiters(request->url);
            } else if (loaded) {
                (*loaded)[request->tag] = bitmap;
            }
        }
    }
    while (queue && !queue->empty()) {
        auto request = queue->front();
        // Taken off the queue before it starts, so a nested call of this method cannot start it a
        // second time.
        queue->erase(queue->begin());
        std::string full = baseURL.value_or("") + request->url;
        // The URL may have been cached by another loader between enqueue and load.
        if (cachedUrls.count(request->url)) continue;
        // The time stamp wins over the version: with addUrlStamp off and assetVersion 3, "/a.png"
        // is requested as "/a.png?v=3".
        if (addUrlStamp)
            full += "?stamp=" + numberToText(display::Clock::wallTimeMs());
        else if (assetVersion >= 1)
            full += "?v=" + std::to_string(assetVersion);
        ++pendingRequests;
        request->load(display::URLRequest(full));
    }
    // Reached after each completion and failure, but it passes only when nothing is queued, in
    // flight or awaited from another loader.
    if ((!queue || queue->empty()) && pendingRequests <= 0 && _pendingNotifications <= 0) {
        complete = true;
        display::Event done(LOAD_COMPLETE);
        dispatchEvent(done);
    }
}

void AssetLoader::onAssetFail(display::Event& event) {
    auto keep = shared_from_this();
    auto info = event.targetAs<display::LoaderInfo>();
    auto request = info ? std::dynamic_pointer_cast<VTLoader>(info->get_loader()) : nullptr;
    LOG("failed to load asset:", event.toString());
    display::Event failed(LOAD_FAIL);
    dispatchEvent(failed);
    if (request) {
        if (!failures.count(request->tag)) {
            LOG("retry:", request->tag);
            // The retry joins the queue here and starts in the onAssetLoad call at the end. That
            // call drains the queue before it tests for completion, so the batch stays open
            // although pendingRequests has just dropped.
            enqueue(request->url, request->tag, request->cache, true);
            failures[request->tag] = true;
        } else {
            if (!BuilderState::playOnly && !BuilderState::embedded) {
                LOG("ASSET FAIL - playonly:", BuilderState::playOnly, " embedded:", BuilderState::embedded);
                // The lambda captures nothing, so the five-second delay does not depend on this
                // loader still existing.
                display::Timer::delay(
                    [] {
                        if (BuilderState::showConnectionAlert)
                            BuilderState::showConnectionAlert("Game art did not load correctly");
                    },
                    5000);
            }
            // Loaders waiting for this URL would otherwise wait forever.
            if (request->cache) releaseWaiters(request->url);
        }
    }
    --pendingRequests;
    onAssetLoad(nullptr);
}

// The batch's own images come before the shared cache. A null entry, stored when the content was
// no bitmap, counts as missing in both.
std::shared_ptr<display::BitmapData> AssetLoader::getBitmapData(const std::string& tag) {
    if (loaded) {
        auto it = loaded->find(tag);
        if (it != loaded->end() && it->second) return it->second;
    }
    auto cached = cachedAssets.find(tag);
    if (cached != cachedAssets.end() && cached->second) return cached->second;
    LOG("null bitmap found for tag:", tag);
    return std::make_shared<display::BitmapData>(32, 32, false, 0xFF0000);
}

void AssetLoader::cleanup() {
    // Resetting the optionals differs from clearing them: with no `loaded` map, late results are
    // not stored in this loader. A later enqueue makes a new queue.
    queue.reset();
    loaded.reset();
}

}  // namespace util
