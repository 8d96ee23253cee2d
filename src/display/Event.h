#pragma once
// An event: a string type plus the dispatch state the dispatcher fills in.
// Payload fields of subclasses are plain public members; the dispatch state
// (target, current target, phase) is read through accessors.
//
// Re-dispatching an event that was already dispatched sends clone(): subclasses
// with payload override clone() so the payload travels with the copy.

#include <cstdint>
#include <memory>
#include <string>

namespace display {

class EventDispatcher;

namespace EventPhase {
constexpr uint32_t CAPTURING_PHASE = 1;
constexpr uint32_t AT_TARGET = 2;
constexpr uint32_t BUBBLING_PHASE = 3;
}  // namespace EventPhase

class Event {
public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* FULLSCREEN = "fullScreen";
    static constexpr const char* INIT = "init";
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";
    static constexpr const char* OPEN = "open";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RENDER = "render";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SCROLL = "scroll";
    static constexpr const char* SELECT = "select";
    static constexpr const char* UNLOAD = "unload";
    static constexpr const char* EXITING = "exiting";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    virtual ~Event();

    const std::string& get_type() const { return _type; }
    bool get_bubbles() const { return _bubbles; }
    bool get_cancelable() const { return _cancelable; }
    const std::shared_ptr<EventDispatcher>& get_target() const { return _target; }
    const std::shared_ptr<EventDispatcher>& get_currentTarget() const { return _currentTarget; }
    uint32_t get_eventPhase() const { return _eventPhase; }

    // Target cast to a concrete class (nullptr when it is not one).
    template <class T>
    std::shared_ptr<T> targetAs() const { return std::dynamic_pointer_cast<T>(_target); }
    template <class T>
    std::shared_ptr<T> currentTargetAs() const { return std::dynamic_pointer_cast<T>(_currentTarget); }

    // A fresh copy with the same type and payload, no target, not yet dispatched.
    virtual std::shared_ptr<Event> clone() const;
    virtual std::string toString() const;

    void stopPropagation() { _stopped = true; }
    void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
    void preventDefault() { if (_cancelable) _defaultPrevented = true; }
    bool isDefaultPrevented() const { return _defaultPrevented; }

    // Whether the event has been sent once (a second dispatch sends a clone).
    bool wasDispatched() const { return _dispatched; }

protected:
    // Clears target, phase and stop flags (used by clone()).
    void resetDispatchState();
    // Called before listeners of each node run; lets subclasses refresh
    // coordinates that are relative to the current target.
    virtual void onCurrentTarget() {}

    // Subclasses build their text form on this: "[Name type=... bubbles=... cancelable=...".
    std::string formatToString(const std::string& className, const std::string& extra = "") const;

private:
    friend class EventDispatcher;

    std::string _type;
    bool _bubbles = false;
    bool _cancelable = false;
    std::shared_ptr<EventDispatcher> _target;
    std::shared_ptr<EventDispatcher> _currentTarget;
    uint32_t _eventPhase = EventPhase::AT_TARGET;
    bool _stopped = false;
    bool _stoppedNow = false;
    bool _defaultPrevented = false;
    bool _dispatched = false;
};

}  // namespace display
