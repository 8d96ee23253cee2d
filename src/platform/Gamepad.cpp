/*
 * Keeps the list of connected pads and turns reported input into signals. A pad enters the list
 * through connect(), passes on values from the inject calls while connected, and leaves through
 * disconnect(), after which its holders have an inert handle. connectFake() takes the same way
 * with ids of its own, from 1000001 up.
 */
#include "platform/Gamepad.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<std::shared_ptr<Gamepad>>& connected() {
    static std::vector<std::shared_ptr<Gamepad>> list;
    return list;
}
int& fakeIds() {
    static int next = 1000000;
    return next;
}
}  // namespace

Gamepad::Gamepad(int id, std::string name) : _id(id), _name(std::move(name)) {}

Signal<std::shared_ptr<Gamepad>>& Gamepad::onConnect() {
    static Signal<std::shared_ptr<Gamepad>> s;
    return s;
}

std::vector<std::shared_ptr<Gamepad>> Gamepad::devices() { return connected(); }

std::shared_ptr<Gamepad> Gamepad::connectFake(const std::string& name) { return connect(++fakeIds(), name); }

std::shared_ptr<Gamepad> Gamepad::connect(int id, const std::string& name) {
    if (auto existing = byId(id)) return existing;
    auto pad = std::make_shared<Gamepad>(id, name);
    connected().push_back(pad);
    onConnect().dispatch(pad);
    return pad;
}

std::shared_ptr<Gamepad> Gamepad::byId(int id) {
    for (auto& p : connected())
        if (p->_id == id) return p;
    return nullptr;
}

void Gamepad::injectAxis(int axis, float value) {
    if (!_connected || axis < 0 || axis > 5) return;
    // NaN is the one value unequal to itself, and clamp would let it through.
    if (!(value == value)) return;
    value = std::clamp(value, -1.0f, 1.0f);
    onAxisMove.dispatch(axis, value);
}

// Raw -32768 gives about -1.00003, which injectAxis() clamps to -1.
void Gamepad::injectRawAxis(int axis, int raw) { injectAxis(axis, float(raw) / 32767.0f); }

void Gamepad::injectButton(int button, bool down) {
    if (!_connected || button < 0 || button > 14) return;
    if (down) onButtonDown.dispatch(button);
    else onButtonUp.dispatch(button);
}

void Gamepad::disconnect() {
    if (!_connected) return;
    _connected = false;
    // The list may hold the last reference; this one keeps the pad alive through the erase and the
    // dispatch.
    auto keep = shared_from_this();
    std::erase_if(connected(), [this](auto& p) { return p.get() == this; });
    onDisconnect.dispatch();
}

void Gamepad::resetAll() {
    auto all = connected();
    connected().clear();
    for (auto& p : all) {
        p->_connected = false;
        p->onAxisMove.removeAll();
        p->onButtonDown.removeAll();
        p->onButtonUp.removeAll();
        p->onDisconnect.removeAll();
    }
    onConnect().removeAll();
}

}  // namespace platform
