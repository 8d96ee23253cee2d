/*
 * Works as a small state machine around one pending event. The on... handlers drop what does not
 * match buttonId and pass the rest to record, which fills state and wakes the node; trigger then
 * runs per object, decides from state.evalFrame whether the event is still due, and evaluate picks
 * the output port. buttonId shares one number range: 0 to 5 are axes, 6 to 20 are buttons 0 to 14
 * shifted by 6, then come CONNECTED and DISCONNECTED. The setters also keep the status text, ports
 * and router registration in step, so ids must be changed through them.
 */
#include "logic/triggers/Controller.h"

#include <cmath>

#include "core/EntityClass.h"
#include "game/World.h"
#include "logic/Port.h"
#include "logic/triggers/SettingRows.h"
#include "logic/triggers/ControllerHandler.h"
#include "util/Log.h"

namespace logic::triggers {

const char* const Controller::axisNames[6] = {"Left Stick X",  "Left Stick Y", "Right Stick X",
                                              "Right Stick Y", "Left Trigger", "Right Trigger"};
// Indexed by buttonId - 6, whereas axisNames takes buttonId itself: id 8 shows "X Button".
const char* const Controller::btnNames[15] = {
    "A Button",     "B Button",       "X Button",      "Y Button",      "Back",
    "Guide",        "Start",          "Left Stick Btn", "Right Stick Btn", "Left Shoulder",
    "Right Shoulder", "D-Pad Up",     "D-Pad Down",    "D-Pad Left",    "D-Pad Right"};

namespace {
const char* const buttonCodes[15] = {"A",          "B",           "X",            "Y",
                                     "BACK",       "GUIDE",       "START",        "LEFT_STICK",
                                     "RIGHT_STICK", "LEFT_SHOULDER", "RIGHT_SHOULDER", "DPAD_UP",
                                     "DPAD_DOWN",  "DPAD_LEFT",   "DPAD_RIGHT"};

// The two ids load through their setters, so reading a record also updates title, status, ports
// and routing. The casts hold because create passes this table for Controller nodes.
const Node::Setting controllerSettings[] = {
    {"controllerId", [](const Node& n) { return Node::Json(static_cast<const Controller&>(n).controllerId); },
     [](Node& n, const Node::Json& v) { static_cast<Controller&>(n).set_controllerId(util::loose::toInt(v)); }},
    {"buttonId", [](const Node& n) { return Node::Json(static_cast<const Controller&>(n).buttonId); },
     [](Node& n, const Node::Json& v) { static_cast<Controller&>(n).set_buttonId(util::loose::toInt(v)); }},
    flagRow<Controller, &Controller::repeat>("repeat"),
};

bool isButton(int32_t id) { return id >= 6 && id <= 20; }
}  // namespace

// Takes the pad's own button number, without the shift by 6. A number outside the table still
// gives a text: 15 becomes "UNKNOWN (15)".
std::string Controller::buttonLogName(int button) {
    if (button >= 0 && button < 15) return buttonCodes[button];
    return "UNKNOWN (" + std::to_string(button) + ")";
}

std::shared_ptr<Controller> Controller::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Controller>(cls);
    n->name = "Controller 1";
    n->outputNames = {"out", "up"};
    n->iconName = "controller.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->serializable(record, controllerSettings);
    n->isTrigger = true;
    // buttonId starts at -1, so a record that sets no id ends up on axis 0, with its status text
    // filled in.
    if (n->buttonId < 0) n->set_buttonId(0);
    ui::ControllerHandler::get_instance()->register_(n, false);
    resetOnToggleMode[n] = true;
    return n;
}

std::string Controller::classText() const {
    auto c = entityClass.lock();
    return c ? c->toString() : "null";
}

// Gives a button two outputs, "down" and "up", and every other id a single "out". Going from id 6
// to id 0 cleans up and drops port 1, then renames port 0 from "down" to "out", so port 0 itself
// survives the switch.
void Controller::fitPorts() {
    if (cleanedUp) return;
    int32_t want = isButton(buttonId) ? 2 : 1;
    // The editor's line goes with every id that has no "up" port, also when
    // there is none to drop (one stick for another).
    if (!isButton(buttonId) && get_renderable()) LOG(">> Controller POP OUTPUT");
    if (!isButton(buttonId) && outputs.size() > 1) {
        while (outputs.size() > 1) {
            // Cleanup comes before the pop, while the list still holds the port.
            outputs.back()->cleanup();
            outputs.pop_back();
        }
    }
    if (!outputs.empty() && outputs[0]) outputs[0]->name = isButton(buttonId) ? "down" : "out";
    // Built again for a shrink too: the body's height follows the count.
    buildPorts(static_cast<int32_t>(inputs.size()), want, nullptr, nullptr, nullptr);
    outputCount = static_cast<int32_t>(outputs.size());
    portsChanged();
}

int32_t Controller::set_buttonId(int32_t id) {
    if (id == buttonId) return id;
    buttonId = id;
    // An event recorded for the old id must not fire under the new one, so the node goes idle
    // first.
    _active = false;
    if (id >= 0 && id <= 5)
        set_status(axisNames[id]);
    else if (isButton(id))
        set_status(btnNames[id - 6]);
    else if (id == CONNECTED) {
        set_status("Connected");
        // A Connected node stays awake without an event, because trigger itself looks for a pad
        // that is already there.
        _active = true;
    } else if (id >= DISCONNECTED)
        set_status("Disconnected");
    // A record's port counts were read already; a changed id brings its ports.
    if (!outputs.empty()) fitPorts();
    return id;
}

// Name and title are refreshed on every call, the registration only when the number differs.
// register_ compares against controllerId, so the new number has to be stored before it runs; if
// that pad is present, register_ calls onConnect at once.
int32_t Controller::set_controllerId(int32_t id) {
    bool changed = id != controllerId;
    controllerId = id;
    name = "Controller " + std::to_string(id);
    showTitle();
    if (changed) {
        auto router = ui::ControllerHandler::get_instance();
        auto me = self();
        router->unregister(me, false);
        router->register_(me, false);
    }
    return id;
}

// There is one slot: a newer event replaces one that has not fired yet. evalFrame 0 means "not
// fired", which lets trigger treat the event as new.
void Controller::record(ControllerEvent e) {
    state.event = e;
    state.eventFrame = game::World::frame;
    state.evalFrame = 0;
    _active = true;
}

void Controller::onAxisMove(int axis, float value) {
    if (axis != buttonId) return;
    double previous = stickPos.count(axis) ? stickPos[axis] : 0.0;
    // Compares with the last accepted position, not the last reported one, so slow movement adds
    // up. From 0.50, a report of 0.505 is ignored and 0.50 stays stored; 0.515 then passes and
    // gives the value 51, since the fraction is cut towards zero.
    if (std::fabs(previous - value) <= 0.01) return;
    stickPos[axis] = value;
    state.value = static_cast<int32_t>(std::trunc(static_cast<double>(value) * 100));
    record(ControllerEvent::Axis);
}

void Controller::onButtonDown(int button) {
    LOG("on button down:", buttonLogName(button));
    if (button + 6 != buttonId) return;
    record(ControllerEvent::ButtonDown);
}

void Controller::onButtonUp(int button) {
    LOG("on button up:", buttonLogName(button));
    if (button + 6 != buttonId) return;
    record(ControllerEvent::ButtonUp);
}

void Controller::onConnect() {
    if (buttonId != CONNECTED) return;
    LOG("[+] New Controller Connected");
    record(ControllerEvent::Connect);
}

void Controller::onDisconnect() {
    if (buttonId != DISCONNECTED) return;
    LOG("[-] Controller Disconnected");
    record(ControllerEvent::Disconnect);
    auto router = ui::ControllerHandler::get_instance();
    // unregister finds the pad through the router's list, so it must run before the pad is taken
    // off that list below.
    router->unregister(self(), false);
    // The router drops a pad that went away itself.
    if (router->isConnected(controllerId)) router->onControllerDisconnect(controllerId);
    sentConnected = false;
}

void Controller::trigger(const EntityPtr& entity, double) {
    // Catches a pad that was connected before this node could report it, for instance after reset
    // cleared sentConnected. onConnect fills the slot and the code below fires it in this same
    // call.
    if (buttonId == CONNECTED && !sentConnected && ui::ControllerHandler::get_instance()->isConnected(controllerId)) {
        onConnect();
        _active = false;
    }
    int32_t frame = game::World::frame;
    // The first object to fire stamps evalFrame, and the others in that frame still pass because
    // the numbers are equal. With a stamp of 101, a call in frame 102 finds 101 < 102, clears the
    // event and puts the node to sleep.
    if (state.evalFrame > 0 && state.evalFrame < frame) {
        LOG("Stale controller state [", controllerEventName(state.event), "] '", state.evalFrame, "' vs now:", frame);
        state.evalFrame = 0;
        _active = false;
        state.event = ControllerEvent::None;
        return;
    }
    // With repeat on, evalFrame stays 0, so the event never goes stale and fires again each frame
    // until another replaces it. A release is stamped regardless, which ends the repetition after
    // one frame.
    if (!repeat || state.event == ControllerEvent::ButtonUp) state.evalFrame = frame;
    evaluate(entity, -1, static_cast<double>(state.value), std::nullopt, nullptr);
}

void Controller::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // trigger passes -1; a call with another index gets the base handling and sends nothing out
    // here.
    if (index != -1) return;
    switch (state.event) {
        case ControllerEvent::None:
            LOG("Error - None event found in Controller eval!");
            break;
        case ControllerEvent::Connect:
            evaluateOutputs(entity, 0, 1.0, std::nullopt, nullptr);
            // Set only once the signal has gone out, so trigger stops looking for a connected pad.
            sentConnected = true;
            break;
        case ControllerEvent::Disconnect:
        case ControllerEvent::ButtonDown:
            evaluateOutputs(entity, 0, 1.0, std::nullopt, nullptr);
            break;
        case ControllerEvent::ButtonUp:
            // Port 1 exists only for button ids, and onButtonUp records a release only for those.
            evaluateOutputs(entity, 1, 1.0, std::nullopt, nullptr);
            break;
        case ControllerEvent::Axis:
            evaluateOutputs(entity, 0, value, std::nullopt, nullptr);
            break;
    }
}

// Forgetting sentConnected and waking a Connected node makes it announce a pad that is already
// present again.
void Controller::reset(bool) {
    sentConnected = false;
    state.evalFrame = 0;
    if (buttonId == CONNECTED) _active = true;
}

// self() needs a living shared owner, so this cannot be moved into a destructor. The router is
// told first, while the node is still whole.
void Controller::cleanup(Json* removedNodes, Json* removedLinks) {
    ui::ControllerHandler::get_instance()->unregister(self(), false);
    Node::cleanup(removedNodes, removedLinks);
}

}  // namespace logic::triggers
