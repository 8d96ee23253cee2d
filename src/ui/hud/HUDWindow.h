#pragma once
// The in-game interface's box: a kit window whose title bar is hidden and whose
// content panel is a rounded nine-slice skin in one colour (0x202020 unless
// given). The visible box starts 20 pixels below the window's origin and is 20
// pixels shorter than the window, as the kit's window lays out its panel.
// Children added with addChild() go into the panel. The window dispatches no
// events of its own: without a title bar the user can neither drag, select nor
// close it. Owners remove and drop it.

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/WindowComponent.h"

namespace widgets {
class NineSlice;
}

namespace ui::hud {

class HUDWindow : public widgets::WindowComponent {
public:
    static constexpr int32_t DEFAULT_COLOR = 0x202020;

    // A title is required (it may be empty): it is what gives the kit window
    // the title bar this window then hides.
    static std::shared_ptr<HUDWindow> create(const Parent& parent, double x, double y, const std::string& title,
                                             int32_t bgColor = DEFAULT_COLOR);

    // The content panel.
    const std::shared_ptr<widgets::Panel>& get_panel() const { return _panel; }
    // Rebuilds the skin in that colour and gives it to the panel; also the window's colour.
    int32_t set_bgColor(int32_t color);
    const std::shared_ptr<widgets::NineSlice>& get_skin() const { return _nineSlice; }

    void addChildren() override;

    std::string className() const override { return "HUDWindow"; }

protected:
    explicit HUDWindow(const std::string& title);
    // Skin, kit window construction, then the title bar hidden.
    void build(const Parent& parent, double x, double y, int32_t bgColor);

    std::shared_ptr<widgets::NineSlice> _nineSlice;
};

}  // namespace ui::hud
