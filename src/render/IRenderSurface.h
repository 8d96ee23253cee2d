#pragma once
// What a level, its placed objects and the camera know of the level's
// renderer. The camera writes scroll, bgScroll, parallax, repeatBG and its zoom;
// the level reads scroll and viewRect; the level editor reads spriteLayers.

#include <memory>
#include <vector>

#include "display/Rectangle.h"
#include "math/Vector2D.h"

namespace core {
class Entity;
}
namespace display {
class Sprite;
}

namespace render {

class SceneGraph;

class IRenderSurface {
public:
    virtual ~IRenderSurface() = default;

    // Offset added to world positions to get view positions: minus the
    // camera's top-left corner.
    math::Vector2D scroll;
    math::Vector2D bgScroll;
    // Percentage of the scroll that moves the farthest background group.
    int parallax = 0;
    bool repeatBG = false;
    std::vector<double> rectangles;
    std::shared_ptr<SceneGraph> sceneGraph;
    // The visible area in view coordinates (x and y 0).
    display::Rectangle viewRect;
    // Sprite mode's containers, one per display layer; empty before sprite mode.
    std::vector<std::shared_ptr<display::Sprite>> spriteLayers;
    std::shared_ptr<void> alphaChannel;

    // Sprite mode (edit) shows the objects' images instead of the tilemaps.
    // Returns the value given.
    virtual bool set_spriteMode(bool value) { return value; }
    virtual int getRectangleIndex(int, int, int, int) { return -1; }
    virtual void resize() {}
    // layer: 0 background, 1 game, 2 user interface. tileOnly: the object gets
    // no sprite of its own in sprite mode.
    virtual void insert(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) = 0;
    virtual void remove(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) = 0;
    virtual void render() {}
    virtual void setMaskEnabled(bool) {}
    virtual void bgDirty() {}
    virtual void cleanup() {}

    // The camera zoom: the scale of the game and background layers about the
    // view centre.
    virtual double zoom() const { return 1; }
    virtual void set_zoom(double) {}
};

}  // namespace render
