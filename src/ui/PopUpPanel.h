#pragma once
// The body of a pop-up window: a kit panel in the pop-up skin (veryDarkSlices
// when dark, darkSlices otherwise) without a drop shadow.

#include <cstdint>
#include <memory>

#include "widgets/Panel.h"

namespace ui {

class PopUpPanel : public widgets::Panel {
public:
    static std::shared_ptr<PopUpPanel> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                              int32_t width = 100, int32_t height = 100, bool dark = false);

    std::string className() const override { return "PopUpPanel"; }

protected:
    PopUpPanel(int32_t width, int32_t height, bool dark);
};

}  // namespace ui
