/*
 * Gives the pending-event slot of a Controller node its possible values, and a text for each in
 * log lines.
 */
#pragma once
// The kind of event a Controller node has pending.

namespace logic::triggers {

enum class ControllerEvent { None = 0, Connect = 1, Disconnect = 2, ButtonDown = 3, ButtonUp = 4, Axis = 5 };

inline const char* controllerEventName(ControllerEvent e) {
    switch (e) {
        case ControllerEvent::Connect: return "Connect";
        case ControllerEvent::Disconnect: return "Disconnect";
        case ControllerEvent::ButtonDown: return "ButtonDown";
        case ControllerEvent::ButtonUp: return "ButtonUp";
        case ControllerEvent::Axis: return "Axis";
        // None ends here, as does a number outside the enum, so the result is never null.
        default: return "None";
    }
}

}  // namespace logic::triggers
