#pragma once
// The behaviour window, as far as the engine reaches it: whether one exists,
// which placed object it watches, the drag area that carries lifted nodes, and
// the hook that rebuilds its bundle buttons. The window itself comes with the behaviour editor.

#include <cstdint>
#include <memory>

#include "widgets/SimpleSprite.h"

namespace core {
class Entity;
}

namespace ui {

class BehaviorWindow {
public:
    // The open window, null when there is none.
    static inline std::shared_ptr<BehaviorWindow> instance;

    // Carries nodes lifted out of a canvas while they are dragged; lifted links
    // are drawn into its graphics.
    std::shared_ptr<SimpleSprite> dragArea = std::make_shared<SimpleSprite>();

    // The object whose signals the window shows; none shows every object's.
    std::weak_ptr<core::Entity> watched;
    int32_t nodeGroupButtonResets = 0;

    // True when no object is watched or `entity` is the watched one.
    static bool watching(const std::shared_ptr<core::Entity>& entity) {
        if (!instance) return true;
        auto w = instance->watched.lock();
        return !w || w == entity;
    }
    // Rebuilds the "Behavior Bundles" buttons from the bundle library.
    void resetNodeGroupButtons() { ++nodeGroupButtonResets; }
};

}  // namespace ui
