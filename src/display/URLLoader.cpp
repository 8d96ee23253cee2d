/*
 * Runs one request at a time through NetEngine and turns its reply into fields and events. load()
 * drops any earlier transfer, clears the last result and hands the engine a callback, which stores
 * the reply before it sends an event, so handlers can read the fields at once. A _transfer of 0
 * means that nothing is running.
 */
#include "display/URLLoader.h"

#include "display/Event.h"
#include "display/FrameServices.h"
#include "display/HTTPStatusEvent.h"
#include "display/IOErrorEvent.h"
#include "display/NetEngine.h"
#include "display/SecurityErrorEvent.h"

namespace display {

URLLoader::~URLLoader() {
    if (_transfer) NetEngine::instance().cancel(_transfer);
}

void URLLoader::load(const URLRequest& request) {
    FrameServices::ensureInstalled();
    close();
    data.clear();
    status = 0;
    bytesLoaded = bytesTotal = 0;
    auto self = std::static_pointer_cast<URLLoader>(this->self());
    // The captured shared pointer keeps the loader alive for as long as the callback exists.
    _transfer = NetEngine::instance().start(request.toNetRequest(), [self](const NetResponse& r) {
        // Zeroed before the events, so a handler that calls load() or close() does not cancel the
        // transfer that has just ended.
        self->_transfer = 0;
        self->status = r.status;
        self->data = r.body;
        self->bytesLoaded = self->bytesTotal = r.body.size();
        // Parsed before the events go out, so handlers find the variables ready.
        if (self->dataFormat == URLLoaderDataFormat::VARIABLES) self->variables = URLVariables(r.body);
        HTTPStatusEvent statusEvent(HTTPStatusEvent::HTTP_STATUS, false, false, r.status);
        self->dispatchEvent(statusEvent);
        switch (r.outcome) {
            case NetResponse::Outcome::Complete: {
                Event e(Event::COMPLETE);
                self->dispatchEvent(e);
                break;
            }
            case NetResponse::Outcome::SecurityError: {
                SecurityErrorEvent e(SecurityErrorEvent::SECURITY_ERROR, false, false, r.errorText);
                self->dispatchEvent(e);
                break;
            }
            case NetResponse::Outcome::IOError: {
                IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, r.errorText);
                self->dispatchEvent(e);
                break;
            }
        }
    });
}

void URLLoader::close() {
    if (_transfer) NetEngine::instance().cancel(_transfer);
    _transfer = 0;
}

}  // namespace display
