/*
 * Loads a PNG from the network or from memory and reports through contentLoaderInfo. Both paths
 * first unload, take a new serial and later end in finish or failIO. A callback whose serial is no
 * longer current does nothing.
 */
#include "display/Loader.h"

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/FrameServices.h"
#include "display/IOErrorEvent.h"
#include "display/NetEngine.h"
#include "display/SecurityErrorEvent.h"
#include "util/Redact.h"

namespace display {

Loader::Loader() : contentLoaderInfo(std::make_shared<LoaderInfo>()) {}

Loader::~Loader() {
    if (_transfer) NetEngine::instance().cancel(_transfer);
}

void Loader::load(const URLRequest& request, const LoaderContext*) {
    FrameServices::ensureInstalled();
    unload();
    auto self = std::static_pointer_cast<Loader>(this->self());
    contentLoaderInfo->loader = self;
    contentLoaderInfo->url = request.url;
    // unload() has already advanced the count, so a first load gets serial 2. A second load moves
    // it to 4, and a late result carrying 2 is dropped.
    uint64_t serial = ++_serial;
    _transfer = NetEngine::instance().start(request.toNetRequest(), [self, serial](const NetResponse& r) {
        if (serial != self->_serial) return;
        // Cleared before any event goes out, so a handler that calls load() or close() does not
        // cancel a request that has already ended.
        self->_transfer = 0;
        if (r.outcome == NetResponse::Outcome::SecurityError) {
            SecurityErrorEvent e(SecurityErrorEvent::SECURITY_ERROR, false, false, r.errorText);
            self->contentLoaderInfo->dispatchEvent(e);
        } else if (r.outcome == NetResponse::Outcome::IOError) {
            self->failIO(r.errorText);
        } else {
            self->finish(r.body, self->contentLoaderInfo->url);
        }
    });
}

void Loader::loadBytes(const ByteArray& bytes, const LoaderContext*) {
    FrameServices::ensureInstalled();
    unload();
    auto self = std::static_pointer_cast<Loader>(this->self());
    contentLoaderInfo->loader = self;
    contentLoaderInfo->url.clear();
    uint64_t serial = ++_serial;
    // The job runs later, so it needs its own copy; the caller may change or free the array
    // meanwhile.
    std::string copy = bytes.bytes();
    FrameServices::defer([self, serial, copy] {
        if (serial == self->_serial) self->finish(copy, "");
    });
}

void Loader::finish(const std::string& bytes, const std::string& url) {
    auto bmp = BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!bmp) {
        failIO("image could not be decoded: " + util::redactToken(url));
        return;
    }
    auto bitmap = std::make_shared<Bitmap>(bmp);
    // Content, sizes and the child are all in place before INIT and COMPLETE, so handlers of
    // either can use them.
    contentLoaderInfo->content = bitmap;
    contentLoaderInfo->bytesLoaded = contentLoaderInfo->bytesTotal = bytes.size();
    contentLoaderInfo->width = bmp->get_width();
    contentLoaderInfo->height = bmp->get_height();
    addChild(bitmap);
    Event init(Event::INIT);
    contentLoaderInfo->dispatchEvent(init);
    Event complete(Event::COMPLETE);
    contentLoaderInfo->dispatchEvent(complete);
}

void Loader::failIO(const std::string& text) {
    IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, text);
    contentLoaderInfo->dispatchEvent(e);
}

void Loader::unload() {
    close();
    if (contentLoaderInfo->content) {
        // The program may have moved the bitmap to another parent; it is then left there and only
        // the reference is dropped.
        if (contentLoaderInfo->content->get_parent().get() == this) removeChild(contentLoaderInfo->content);
        contentLoaderInfo->content.reset();
    }
}

void Loader::close() {
    // A deferred loadBytes job has no transfer to cancel, so advancing the serial is what stops
    // it.
    ++_serial;
    if (_transfer) NetEngine::instance().cancel(_transfer);
    _transfer = 0;
}

}  // namespace display
