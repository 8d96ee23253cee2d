#pragma once
// The Camera node: every frame, for each placed object of its class, the view
// of the current level follows the object (horizontally, vertically or both)
// within bounds given in grid cells, plus a shake offset shared by all camera
// nodes. Inputs set the view's left or top edge, set the shake offset or the
// zoom. The node writes the level's render surface: scroll, background scroll,
// parallax share, background repeat and zoom. With no level it does nothing.

#include <cstdint>
#include <memory>

#include "logic/Node.h"

namespace render {
class IRenderSurface;
}

namespace logic::components {

class View : public Node {
public:
    static constexpr const char* PATH = "logic.components.View";

    using Node::Node;
    static std::shared_ptr<View> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Offsets in pixels added to every position the cameras apply.
    static int32_t shakeX;
    static int32_t shakeY;

    // Percentage of the camera movement the farthest background layer follows.
    int32_t parallax = 100;
    bool scrollX = true;
    bool scrollY = true;
    // Bounds in grid cells: the columns and rows the view may show.
    int32_t minLeft = 0;
    int32_t maxRight = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    bool repeatBG = false;
    // The left and top edge this node applied last.
    int32_t prevX = 0;
    int32_t prevY = 0;
    bool initialized = false;

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;

private:
    void applyX(render::IRenderSurface& surface, int32_t left);
    void applyY(render::IRenderSurface& surface, int32_t top);
    void follow(const EntityPtr& entity, render::IRenderSurface& surface);
};

}  // namespace logic::components
