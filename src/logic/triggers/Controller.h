#pragma once
// Turns one event of one game controller (an axis, a button going down or up,
// the pad connecting or going away) into signals for the placed objects of its
// class. The router wires its handlers to the pad of player `controllerId`;
// they record the event and the next processed frame fires it for every
// running object of the class, after which the node goes idle again.

#include <map>
#include <memory>
#include <string>

#include "logic/Node.h"
#include "logic/triggers/ControllerEvent.h"

namespace logic::triggers {

class Controller : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Controller";
    static constexpr int32_t CONNECTED = 21;
    static constexpr int32_t DISCONNECTED = 22;

    struct State {
        int32_t eventFrame = 0;
        int32_t evalFrame = 0;
        int32_t value = 0;
        ControllerEvent event = ControllerEvent::None;
    };

    using Node::Node;
    static std::shared_ptr<Controller> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    static const char* const axisNames[6];
    static const char* const btnNames[15];
    // The name a button is logged with.
    static std::string buttonLogName(int button);

    int32_t controllerId = 1;
    int32_t buttonId = -1;
    bool repeat = false;
    bool sentConnected = false;
    std::map<int, double> stickPos;
    State state;

    int32_t get_buttonId() const { return buttonId; }
    int32_t set_buttonId(int32_t id);
    int32_t get_controllerId() const { return controllerId; }
    int32_t set_controllerId(int32_t id);
    std::string classText() const;

    void onAxisMove(int axis, float value);
    void onButtonDown(int button);
    void onButtonUp(int button);
    void onConnect();
    void onDisconnect();

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

private:
    std::shared_ptr<Controller> self() { return std::static_pointer_cast<Controller>(shared_from_this()); }
    void record(ControllerEvent e);
    void fitPorts();
};

}  // namespace logic::triggers
