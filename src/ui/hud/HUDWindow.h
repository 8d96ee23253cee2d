#pragma once
// Stand-in for the in-game window of the HUD kit: a filled panel with a title
// bar and a title, sized by setSize. The widget kit replaces it with the
// nine-slice window; the world's loading and return windows use it.

#include <cstdint>
#include <memory>
#include <string>

#include "display/DisplayObjectContainer.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/TextFormat.h"

namespace ui::hud {

class HUDWindow : public display::Sprite {
public:
    static constexpr double TITLE_HEIGHT = 20;

    // With a parent the window is added to it; without one it is on no display.
    static std::shared_ptr<HUDWindow> create(const std::shared_ptr<display::DisplayObjectContainer>& parent, double x,
                                             double y, const std::string& title, uint32_t color = 0x202020) {
        auto window = std::make_shared<HUDWindow>(title, color);
        window->set_x(x);
        window->set_y(y);
        window->titleBar = std::make_shared<display::Sprite>();
        window->addChild(window->titleBar);
        window->titleText = std::make_shared<display::TextField>();
        display::TextFormat format;
        format.size = 12;
        format.color = 0xFFFFFF;
        window->titleText->set_defaultTextFormat(format);
        window->titleText->set_text(title);
        window->titleText->set_x(4);
        window->titleText->set_y(1);
        window->addChild(window->titleText);
        window->setSize(100, 100);
        if (parent) parent->addChild(window);
        return window;
    }

    HUDWindow(std::string title, uint32_t color) : title(std::move(title)), color(color) {}

    std::string title;
    uint32_t color;
    std::shared_ptr<display::Sprite> titleBar;
    std::shared_ptr<display::TextField> titleText;

    const std::shared_ptr<display::Sprite>& get_titleBar() const { return titleBar; }

    void setSize(double w, double h) {
        _w = w;
        _h = h;
        auto& g = get_graphics();
        g.clear();
        g.beginFill(color, 0.9);
        g.drawRect(0, 0, w, h);
        g.endFill();
        auto& t = titleBar->get_graphics();
        t.clear();
        t.beginFill(0x000000, 0.5);
        t.drawRect(0, 0, w, TITLE_HEIGHT);
        t.endFill();
        titleText->set_width(w - 8);
        titleText->set_height(TITLE_HEIGHT - 2);
    }

    double get_width() const override { return _w * get_scaleX(); }
    double get_height() const override { return _h * get_scaleY(); }
    std::string className() const override { return "HUDWindow"; }

private:
    double _w = 0;
    double _h = 0;
};

}  // namespace ui::hud
