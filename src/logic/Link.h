#pragma once
// A link joins one output port to one input port. Both ports list it; the
// link refers to them weakly, so a graph that is dropped without clean-up
// still frees itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ui {
class Workbench;
}

namespace logic {

class Port;

class Link : public std::enable_shared_from_this<Link> {
public:
    using Json = nlohmann::ordered_json;

    Link();
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    std::weak_ptr<Port> input;
    std::weak_ptr<Port> output;
    std::weak_ptr<Port> targetPort;
    double liveStamp = 0;
    std::optional<std::string> poppedOut;
    int32_t linkId;
    int32_t textureOffset = 0;
    bool dirty = true;
    // The canvas whose link table holds the link.
    std::weak_ptr<ui::Workbench> workbench;

    // The link being dragged in the editor, at most one.
    static std::shared_ptr<Link> pendingLink;
    // Uniform source in [0, 1) for link ids; replaceable in tests.
    static std::function<double()> random;

    bool get_isPopped() const { return poppedOut.has_value(); }

    // {"input_id", "output_id"}; both ends must be set.
    Json data(Json record = Json::object()) const;
    // The readers' check before joining two ports from a record.
    static bool canConnect(const std::shared_ptr<Port>& in, const std::shared_ptr<Port>& out);
    // Offers the port under the pointer as the pending link's other end.
    bool setTargetPort(const std::shared_ptr<Port>& port);
    // Joins the two ends (lists on both ports, output re-sorted), tells both
    // nodes, and records the link in its class's behaviour set.
    void connect(const std::shared_ptr<Port>& in, const std::shared_ptr<Port>& out);
    // Completes a pending link on release; false (and cleaned up) without target.
    bool mouseUpHandler();
    void cleanup();
    void popOut(const std::string& which);
    void popIn();
    std::string toString() const;

    // Link ids in use, so no two live links share one.
    static bool idInUse(int32_t id);
};

}  // namespace logic
