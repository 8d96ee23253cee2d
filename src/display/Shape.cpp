/*
 * Answers drawing, hashing, bounds and hit tests from one owned Graphics: while that is empty,
 * nothing is drawn, the bounds are a default Rectangle and no point hits, whatever the graphics'
 * own methods would return.
 */
#include "display/Shape.h"

#include "display/Renderer.h"

namespace display {

Shape::Shape() : _graphics(std::make_unique<Graphics>()) {}
Shape::~Shape() = default;

void Shape::renderContent(Renderer& renderer) {
    if (!_graphics->isEmpty()) renderer.drawVector(_cache, *_graphics);
}

// Graphics versions are never reused, even across objects.
void Shape::hashContent(RenderHash& h) const {
    h.add(_graphics->isEmpty());
    h.add(_graphics->paintVersion());
}

Rectangle Shape::contentBounds() const { return _graphics->isEmpty() ? Rectangle() : _graphics->paintBounds(); }

bool Shape::hitTestContent(double x, double y) const { return !_graphics->isEmpty() && _graphics->hitTest(x, y); }

}  // namespace display
