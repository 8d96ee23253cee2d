#pragma once
// The behaviour window as the engine and the canvas see it: whether one is
// open, which placed object it watches, the drag area that carries lifted
// nodes, and the operations the canvas and the bundle library call on the open
// window. The window itself (palette, tool buttons, live play, saving) is the
// behaviour editor's ui::behavior::BehaviorWindow, which derives from this and
// sets `instance` while it is open. The defaults here do nothing, so the engine
// and its tests run with a bare one.

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/SimpleSprite.h"

namespace core {
class Entity;
}

namespace ui {

class BehaviorWindow {
public:
    virtual ~BehaviorWindow() = default;

    // The open window, null when there is none.
    static inline std::shared_ptr<BehaviorWindow> instance;

    // Carries nodes lifted out of a canvas while they are dragged; lifted links
    // are drawn into its graphics. It takes the canvas's scale.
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
    virtual void resetNodeGroupButtons() { ++nodeGroupButtonResets; }
    // Zooms the canvas in focus: a positive factor multiplies its scale (up to
    // 1), a negative one divides it by the factor's size (down to 0.1).
    virtual void zoom(double factor) { (void)factor; }
    // The zoom buttons and the drag area follow the scale of the canvas in focus.
    virtual void syncZoomState(double scale) { (void)scale; }
    // A rectangle selection ended: the select tool is released.
    virtual void onSelectComplete() {}
    // Moves the nodes of bundles onto their bundles' canvases.
    virtual void groupDisplay() {}
    // Fades the canvas panel's background to `alpha`.
    virtual void setWorkbenchAlpha(double alpha) { (void)alpha; }
    // Shows a short message over the game for a moment.
    virtual void showMessage(const std::string& message) { (void)message; }
};

}  // namespace ui
