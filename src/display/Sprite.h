#pragma once
// A container with its own vector graphics (drawn below its children), button
// mode and dragging.

#include <memory>
#include <optional>

#include "display/DisplayObjectContainer.h"
#include "display/Graphics.h"
#include "display/VectorCache.h"

namespace display {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    Graphics& get_graphics() { return *_graphics; }
    const Graphics& get_graphics() const { return *_graphics; }
    bool get_buttonMode() const { return _buttonMode; }
    void set_buttonMode(bool v) { _buttonMode = v; }
    bool get_useHandCursor() const { return _useHandCursor; }
    void set_useHandCursor(bool v) { _useHandCursor = v; }
    bool showsHandCursor() const override { return _buttonMode && _useHandCursor; }

    // Follows the pointer from now on (only one object drags at a time). Without
    // lockCenter the grab offset is kept; bounds (parent coordinates, negative
    // sizes allowed) clamp the position.
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();

    std::string className() const override { return "Sprite"; }
    void renderContent(Renderer& renderer) override;
    void hashContent(RenderHash& h) const override;
    Rectangle contentBounds() const override;
    bool hitTestContent(double x, double y) const override;

private:
    std::unique_ptr<Graphics> _graphics;
    VectorCache _cache;
    bool _buttonMode = false;
    bool _useHandCursor = true;
};

}  // namespace display
