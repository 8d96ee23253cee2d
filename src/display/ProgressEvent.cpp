/*
 * Builds, copies and prints events that carry two byte counts.
 */
#include "display/ProgressEvent.h"

#include "util/Numbers.h"

namespace display {

ProgressEvent::ProgressEvent(std::string type, bool bubbles, bool cancelable, double bytesLoaded, double bytesTotal)
    : Event(std::move(type), bubbles, cancelable) {
    // The parameters hide the fields of the same name, hence this->.
    this->bytesLoaded = bytesLoaded;
    this->bytesTotal = bytesTotal;
}

std::shared_ptr<Event> ProgressEvent::clone() const {
    auto e = std::make_shared<ProgressEvent>(*this);
    // The copy is made from the whole object, Event base included, so its dispatch state is reset
    // before anyone gets it.
    e->resetDispatchState();
    return e;
}

std::string ProgressEvent::toString() const { return formatToString("ProgressEvent", util::str("bytesLoaded=", bytesLoaded, " bytesTotal=", bytesTotal)); }

}  // namespace display
