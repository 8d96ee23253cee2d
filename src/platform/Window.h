#pragma once
// Where frames go and input comes from: an SDL window, or nothing (headless).

#include <memory>
#include <span>
#include <string>

#include "display/PixelRect.h"

namespace display {
class Stage;
class Surface;
}  // namespace display

namespace platform {

class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& get_title() const { return _title; }
    virtual void set_title(const std::string& t) { _title = t; }
    virtual bool get_resizable() const { return _resizable; }
    virtual void set_resizable(bool r) { _resizable = r; }
    // Device pixels per window unit (2 on a high-density display with high DPI on).
    virtual double get_scale() const { return 1; }
    virtual bool isHeadless() const = 0;

    // Feeds pending input to the stage; returns false when the user closed the window.
    virtual bool pollEvents(display::Stage& stage) = 0;
    virtual void present(const display::Surface& frame) = 0;
    // The same when only `regions` of the frame changed since the last present.
    virtual void presentRegions(const display::Surface& frame, std::span<const display::PixelRect> regions) {
        (void)regions;
        present(frame);
    }
    // Pointer shape for what is under it.
    virtual void setHandCursor(bool) {}

protected:
    std::string _title;
    bool _resizable = true;
};

}  // namespace platform
