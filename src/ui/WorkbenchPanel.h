#pragma once
// The background panel under behaviour canvases (and under the sprite
// editor's canvas): a kit panel with the canvas skin, a nine-slice of the theme
// colour WORKBENCH, whose background opacity is set when it is built and can
// be faded later. Only the background fades; the panel's children keep their
// own opacity.

#include <memory>

#include "widgets/Panel.h"

namespace ui {

class WorkbenchPanel : public widgets::Panel {
public:
    static constexpr double FADE_SECONDS = 0.5;

    // 100 x 100 at (x, y) in `parent` (callers resize it); `alpha` is the
    // background's opacity, clamped to 0..1.
    static std::shared_ptr<WorkbenchPanel> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                                  double alpha = 1);

    // Fades the background to `alpha` over half a second (quadratic ease-out);
    // a fade still running is replaced.
    void setAlpha(double alpha);
    // The background's opacity now.
    double backgroundAlpha() const;
    // Shows or hides the background (live play shows the level through it).
    void set_backgroundVisible(bool visible);
    bool get_backgroundVisible() const;

    std::string className() const override { return "WorkbenchPanel"; }

private:
    WorkbenchPanel();
};

}  // namespace ui
