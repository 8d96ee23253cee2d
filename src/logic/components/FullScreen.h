#pragma once
// The Full Screen node: "on" enters full screen with the chosen scale mode,
// "off" leaves it, "toggle" switches over. Every signal first releases the
// held keys, so no key stays down across the change of the window. The
// application controller refuses the switch while editing. The outputs exist
// but are never fired.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "appstate/ScaleMode.h"
#include "logic/Node.h"

namespace logic::components {

class FullScreen : public Node {
public:
    static constexpr const char* PATH = "logic.components.FullScreen";
    // smIdx -> scale mode; an index outside it keeps the current scale mode.
    static const std::map<int32_t, ScaleMode> scaleModes;
    // The application controller's switch: full screen on (force true), off
    // (false) or over (none), with the scale mode to use. The start-up installs
    // it; without one a request is only logged.
    using Toggle = std::function<void(std::optional<ScaleMode> mode, std::optional<bool> force)>;
    static Toggle toggleFullscreen;

    using Node::Node;
    static std::shared_ptr<FullScreen> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The chosen scale mode as a key of scaleModes.
    double smIdx = 0;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::components
