#pragma once
// The layer chooser: a small pop-up the tool bar's Layer button opens with
// three buttons (User Interface, Game World, Background), the edited layer's
// disabled. A choice makes it the grid's edited layer and closes the chooser;
// nothing is saved. Each opening builds a new chooser.

#include <cstdint>
#include <memory>

#include "ui/PopUp.h"

namespace widgets {
class PushButton;
}

namespace ui {

class SelectLayerWindow : public PopUp {
public:
    static std::shared_ptr<SelectLayerWindow> create(const Parent& parent, int32_t x, int32_t y);

    std::shared_ptr<widgets::PushButton> bg, fg, uiBtn;

    void selectUI(display::Event& event);
    void selectFG(display::Event& event);
    void selectBG(display::Event& event);
    void close(display::Event* event = nullptr) override;

    std::string className() const override { return "SelectLayerWindow"; }

private:
    SelectLayerWindow();
    void choose(int32_t layer);
};

}  // namespace ui
