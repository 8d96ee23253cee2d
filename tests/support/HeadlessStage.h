#pragma once
// A headless application for display tests: no window, a manual clock that only
// step() moves, and the composited frame readable as pixels or a PNG file.
// Destruction resets the clock, timers, window services and game pads.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Stage.h"
#include "platform/Application.h"

namespace testsupport {

class HeadlessStage {
public:
    explicit HeadlessStage(int width = 768, int height = 320, uint32_t color = 0xFFFFFF);
    ~HeadlessStage();

    display::Stage& stage() { return *_app->get_stage(); }
    const std::shared_ptr<display::Stage>& stagePtr() { return _app->get_stage(); }
    platform::Application& app() { return *_app; }

    // Advances the clock by `ms` and runs one frame (timers, enterFrame, composite).
    void step(int64_t ms = 16);
    // Unpremultiplied ARGB of the last frame (0 outside).
    uint32_t pixel(int x, int y) const;
    bool savePNG(const std::string& path) const;

    // Pointer helpers (stage coordinates).
    void moveTo(double x, double y) { stage().handleMouseMove(x, y); }
    void click(double x, double y, int button = 0) {
        stage().handleMouseDown(x, y, button);
        stage().handleMouseUp(x, y, button);
    }

private:
    std::shared_ptr<platform::Application> _app;
};

}  // namespace testsupport
