#pragma once
// A ring of 359 one-degree segments in up to three colours, on a container
// that turns about the ring's centre. Two uses: a busy indicator its owner turns
// with spin() from its per-frame update, and a ring gauge its owner redraws with
// new arc boundaries. The spinner has no timer, listener or event of its own.
//
// Angles are whole degrees from the positive x axis towards positive y
// (clockwise on screen). draw(thickness, start, end1, end2): the first colour
// covers segments 1 to steps + 1 (steps = max(1, end1 - start)), the second up
// to end2's segment (or to the end when end2 < 1), the third the rest; the
// colour changes after the segment of the same pass is drawn. A missing colour
// entry is black.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Sprite.h"

namespace display {
class Shape;
}

namespace ui {

class Spinner : public display::Sprite {
public:
    // Without colours: [0x999999, 0xFFFFFF] (a grey arc, the rest white).
    static std::shared_ptr<Spinner> create(int32_t radius, int32_t thickness = 6, int32_t x = 0, int32_t y = 0,
                                           std::optional<std::vector<uint32_t>> colors = std::nullopt);

    // Redraws the whole ring: one clear, at most 359 style changes, 359 segments.
    void draw(int32_t thickness, int32_t start = 1, int32_t end1 = 256, int32_t end2 = 0);
    // Turns the container 10 degrees clockwise; the drawing is unchanged.
    void spin();

    // Holds the ring; the object that turns.
    std::shared_ptr<display::Sprite> container;
    // The ring; a child of container from the first draw on.
    std::shared_ptr<display::Shape> circle;
    // Radius in pixels, to the middle of the line.
    int32_t size = 0;
    // 0xRRGGBB per arc.
    std::vector<uint32_t> colors;

    std::string className() const override { return "Spinner"; }

private:
    Spinner() = default;
    uint32_t colorAt(size_t i) const { return i < colors.size() ? colors[i] : 0; }
};

}  // namespace ui
