/*
 * Gives listeners their identity and calls them. The hash from identityHash is compared first,
 * then sameAs confirms key and owner.
 */
#include "display/Listener.h"

#include <cstdint>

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
    // An empty function leaves the listener empty: isEmpty() is true and call() returns false.
    if (!fn) return;
    // The fresh number makes two listeners built from the same function differ, while copies of
    // one listener keep its key and match.
    _key = "f#" + std::to_string(nextSerial());
    _identity = identityHash(_key, nullptr);
    _invoke = [f = std::move(fn)](void*, Event& e) { f(e); };
}

void Listener::mismatch(const Event& e, const char* expected) {
    LOG("ERROR - listener for \"", e.get_type(), "\" expects another event class (", expected, "), got ", e.toString());
}

std::size_t Listener::identityHash(const std::string& key, const void* owner) {
    // Member listeners of one class share their key; the owner's address tells them apart.
    uint64_t h = std::hash<std::string>{}(key);
    uint64_t a = reinterpret_cast<uintptr_t>(owner);
    a ^= a >> 33;
    a *= 0xff51afd7ed558ccdULL;
    a ^= a >> 33;
    return static_cast<std::size_t>(h ^ (a + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)));
}

bool Listener::sameAs(const Listener& o) const {
    if (_identity != o._identity || _key != o._key || _hasOwner != o._hasOwner) return false;
    if (!_hasOwner) return true;
    // Compares ownership rather than addresses, so it still works once the owner has expired.
    return !_owner.owner_before(o._owner) && !o._owner.owner_before(_owner);
}

bool Listener::call(Event& e) const {
    if (!_invoke) return false;
    if (!_hasOwner) {
        _invoke(nullptr, e);
        return true;
    }
    // The lock keeps the owner alive until the handler returns, even if the handler drops the last
    // other reference.
    std::shared_ptr<void> keep = _owner.lock();
    if (!keep) return false;
    _invoke(keep.get(), e);
    return true;
}

}  // namespace display
