#pragma once
// Stand-in for the notification window: the application controller shows and
// hides it; flash draws attention to it. The common interface pieces replace
// it (with the alert sound and the background flash).

#include <memory>

#include "display/Sprite.h"
#include "util/Log.h"

namespace ui {

class Growl : public display::Sprite {
public:
    static constexpr double WIDTH = 200;
    static constexpr double HEIGHT = 40;

    Growl() {
        auto& g = get_graphics();
        g.beginFill(0x202020, 0.7);
        g.drawRect(0, 0, WIDTH, HEIGHT);
        g.endFill();
    }

    // Number of flashes so far (read by tests).
    int flashes = 0;

    void flash() {
        ++flashes;
        LOG("growl flash");
    }

    double get_width() const override { return WIDTH * get_scaleX(); }
    double get_height() const override { return HEIGHT * get_scaleY(); }
    std::string className() const override { return "Growl"; }
};

}  // namespace ui
