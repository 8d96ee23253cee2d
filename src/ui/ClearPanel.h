#pragma once
// A panel that shows no skin and no shadow of its own and clips its children
// to its size. Window bodies that draw their own background into the content
// use it (the behaviour window, the sprite editor).

#include <memory>

#include "widgets/Panel.h"

namespace ui {

class ClearPanel : public widgets::Panel {
public:
    // Size and skin are the panel's defaults; the shadow is off.
    static std::shared_ptr<ClearPanel> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                              double a = 1);

    // Transparency given at construction, kept for the owner; drawing ignores it.
    double a = 1;

    // Hides any skin or background and clips to (0, 0, width, height); the
    // panel's own drawing (skin, colour) never runs.
    void draw() override;

    std::string className() const override { return "ClearPanel"; }

private:
    ClearPanel();
};

}  // namespace ui
