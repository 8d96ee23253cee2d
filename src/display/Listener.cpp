#include "display/Listener.h"


#include "display/Event.h"
#include "util/Log.h"

namespace display {

namespace {
uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}
}  // namespace

Listener::Listener(std::function<void(Event&)> fn) {
    if (!fn) return;
    _key = "f#" + std::to_string(nextSerial());
    _invoke = [f = std::move(fn)](void*, Event& e) { f(e); };
}

void Listener::mismatch(const Event& e, const char* expected) {
    LOG("ERROR - listener for \"", e.get_type(), "\" expects another event class (", expected, "), got ", e.toString());
}

bool Listener::sameAs(const Listener& o) const {
    if (_key != o._key || _hasOwner != o._hasOwner) return false;
    if (!_hasOwner) return true;
    return !_owner.owner_before(o._owner) && !o._owner.owner_before(_owner);
}

bool Listener::call(Event& e) const {
    if (!_invoke) return false;
    if (!_hasOwner) {
        _invoke(nullptr, e);
        return true;
    }
    std::shared_ptr<void> keep = _owner.lock();
    if (!keep) return false;
    _invoke(keep.get(), e);
    return true;
}

}  // namespace display
