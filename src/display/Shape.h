#pragma once
// A display object that only holds vector graphics. It takes no input itself: a
// hit on it targets its nearest interactive ancestor.

#include <memory>

#include "display/DisplayObject.h"
#include "display/Graphics.h"
#include "display/VectorCache.h"

namespace display {

class Shape : public DisplayObject {
public:
    Shape();
    ~Shape() override;

    Graphics& get_graphics() { return *_graphics; }
    const Graphics& get_graphics() const { return *_graphics; }

    std::string className() const override { return "Shape"; }
    void renderContent(Renderer& renderer) override;
    void hashContent(RenderHash& h) const override;
    Rectangle contentBounds() const override;
    bool hitTestContent(double x, double y) const override;

private:
    std::unique_ptr<Graphics> _graphics;
    VectorCache _cache;
};

}  // namespace display
