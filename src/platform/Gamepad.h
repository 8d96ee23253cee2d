#pragma once
// Game controllers. Button and axis codes are the SDL GameController ones
// (buttons 0-14: A, B, X, Y, BACK, GUIDE, START, LEFT_STICK, RIGHT_STICK,
// LEFT_SHOULDER, RIGHT_SHOULDER, DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT; axes
// 0-5: left X, left Y, right X, right Y, left trigger, right trigger). Axis values
// are floats: sticks -1..1, triggers 0..1.
//
// A Gamepad handle stays valid (inert, disconnected) after its device goes away.
// Events arrive on the frame loop, in the order the devices reported them.
// Tests drive fake pads through connectFake() and the inject* calls.

#include <memory>
#include <string>
#include <vector>

#include "platform/Signal.h"

namespace platform {

class Gamepad : public std::enable_shared_from_this<Gamepad> {
public:
    Gamepad(int id, std::string name);

    int get_id() const { return _id; }
    const std::string& get_name() const { return _name; }
    bool get_connected() const { return _connected; }

    Signal<int, float> onAxisMove;
    Signal<int> onButtonDown;
    Signal<int> onButtonUp;
    Signal<> onDisconnect;

    // Fired when a pad connects (devices present at start are reported the same way).
    static Signal<std::shared_ptr<Gamepad>>& onConnect();
    // The pads connected now.
    static std::vector<std::shared_ptr<Gamepad>> devices();

    // --- used by the window layer and by tests ---
    static std::shared_ptr<Gamepad> connectFake(const std::string& name);
    static std::shared_ptr<Gamepad> connect(int id, const std::string& name);
    static std::shared_ptr<Gamepad> byId(int id);
    void injectAxis(int axis, float value);
    // From a raw SDL value (-32768..32767).
    void injectRawAxis(int axis, int raw);
    void injectButton(int button, bool down);
    void disconnect();
    // Forgets every pad and listener (between tests).
    static void resetAll();

private:
    int _id;
    std::string _name;
    bool _connected = true;
};

}  // namespace platform
