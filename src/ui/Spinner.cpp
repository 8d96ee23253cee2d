/*
 * Draws a coloured ring as short line segments on a shape and rotates the container holding it, so
 * turning the ring does not redraw it.
 */
#include "ui/Spinner.h"

#include <algorithm>
#include <cmath>

#include "display/Graphics.h"
#include "display/Shape.h"

namespace ui {

namespace {
// Degrees to radians with the ring's own ten-digit factor.
constexpr double SPINNER_DEG_TO_RAD = 0.0174532925;
}  // namespace

std::shared_ptr<Spinner> Spinner::create(int32_t radius, int32_t thickness, int32_t x, int32_t y,
                                         std::optional<std::vector<uint32_t>> colors) {
    std::shared_ptr<Spinner> spinner(new Spinner());
    spinner->size = radius;
    spinner->colors = colors ? std::move(*colors) : std::vector<uint32_t>{0x999999, 0xFFFFFF};
    spinner->set_x(x);
    spinner->set_y(y);
    spinner->container = std::make_shared<display::Sprite>();
    spinner->addChild(spinner->container);
    spinner->circle = std::make_shared<display::Shape>();
    spinner->draw(thickness);
    return spinner;
}

void Spinner::draw(int32_t thickness, int32_t start, int32_t end1, int32_t end2) {
    auto& g = circle->get_graphics();
    g.clear();
    g.lineStyle(thickness, colorAt(0) & 0xFFFFFF, 1);
    // An end at or before the start still gives a first arc of one degree; subtracting as doubles
    // avoids integer overflow.
    double span = std::max(1.0, double(end1) - double(start));
    int64_t steps = std::max<int64_t>(1, static_cast<int64_t>(std::floor(span + 0.5)));
    // Zero means there is no third arc.
    int64_t second = 0;
    // Boundaries 1, 91 and 181 give steps 90 and second 180: segments 1 to 91 take the first
    // colour, 92 to 181 the second, the rest the third.
    if (end2 >= 1)
        second = steps + static_cast<int64_t>(std::floor(std::max(1.0, double(end2) - double(end1)) + 0.5));
    double r = size;
    double a0 = start * SPINNER_DEG_TO_RAD;
    g.moveTo(r * std::cos(a0), r * std::sin(a0));
    double step = span / double(steps);
    for (int i = 1; i <= 359; ++i) {
        double angle = (start + i * step) * SPINNER_DEG_TO_RAD;
        g.lineTo(r * std::cos(angle), r * std::sin(angle));
        // The style applies to the segment drawn by the next pass.
        if (i > steps) g.lineStyle(thickness, colorAt(second > 0 && i > second ? 2 : 1) & 0xFFFFFF, 1);
    }
    if (circle->get_parent() != container) container->addChild(circle);
}

// A full turn takes 36 calls.
void Spinner::spin() { container->set_rotation(container->get_rotation() + 10); }

}  // namespace ui
