#pragma once
// Stand-in for the HUD node base: a node with one on-screen component. The HUD
// node library replaces it.

#include <memory>

#include "display/DisplayObject.h"
#include "logic/Node.h"

namespace logic::hud {

class UINode : public Node {
public:
    using Node::Node;
    std::shared_ptr<display::DisplayObject> comp;

    virtual void createComponent() {}
    virtual void destroyComponent() { comp.reset(); }
};

}  // namespace logic::hud
