#pragma once
// The in-game interface's value bar: a 2-pixel frame in `frameColor` around a
// flat bar in `barColor` that the kit's progress bar scales to value / maximum
// (held at the maximum, no lower bound). Position and size are cut to whole
// pixels at every draw. Owners set the colours before a redraw.

#include <cstdint>
#include <memory>

#include "widgets/ProgressBar.h"

namespace ui::hud {

class HUDProgressBar : public widgets::ProgressBar {
public:
    static std::shared_ptr<HUDProgressBar> create(const Parent& parent = nullptr, double x = 0, double y = 0);

    uint32_t barColor = 0xCCCCCC;
    uint32_t frameColor = 0xCCCCCC;

    const std::shared_ptr<display::Sprite>& get_back() const { return _back; }

    void draw() override;

    std::string className() const override { return "HUDProgressBar"; }

protected:
    HUDProgressBar() = default;
};

}  // namespace ui::hud
