#pragma once
// One segment of the bread-crumb bar: its sprite (arrow shape, icon or label,
// drop shadow) and its label, a kit label at (22, 18) sized to its text.

#include <memory>
#include <string>

namespace display {
class Sprite;
}
namespace widgets {
class Label;
}

namespace ui {

struct Segment {
    explicit Segment(const std::string& text);

    std::shared_ptr<display::Sprite> sprite;
    std::shared_ptr<widgets::Label> label;
};

}  // namespace ui
