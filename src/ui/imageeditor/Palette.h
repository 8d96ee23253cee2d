#pragma once
// Rows of colour swatches on a shadowless panel, as many to a row as fit in
// `width`. A click on a swatch makes its colour the last chosen colour of
// every enhanced colour chooser, then calls the callback once with it. The
// rows are built once, from the colours and the swatch size at construction;
// the panel is one swatch row high, and further rows hang below it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/Sprite.h"

namespace display {
class Event;
}
namespace widgets {
class Panel;
}

namespace ui::imageeditor {

class Palette : public display::Sprite {
public:
    using Callback = std::function<void(int32_t)>;

    static std::shared_ptr<Palette> create(const std::vector<int32_t>& colors, int32_t width, Callback callback);

    // Gap between swatches and around the rows.
    int32_t SPACING = 0;
    Callback callback;
    std::shared_ptr<widgets::Panel> contents;

    // Every swatch's "click".
    void clickHandler(display::Event& event);

    std::string className() const override { return "Palette"; }

private:
    Palette() = default;
};

}  // namespace ui::imageeditor
