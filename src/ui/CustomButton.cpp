#include "ui/CustomButton.h"

#include "widgets/Style.h"

namespace ui {

std::shared_ptr<CustomButton> CustomButton::create(const Parent& parent, double x, double y, const std::string& label,
                                                   Handler clickHandler, int32_t width, int32_t height,
                                                   std::shared_ptr<widgets::NineSlice> skin) {
    std::shared_ptr<CustomButton> button(new CustomButton(label, width, height, std::move(skin)));
    button->build(parent, x, y, std::move(clickHandler));
    return button;
}

// The push button's constructor has already put its own default skin in place;
// the caller's skin, or buttonSlices, replaces it before the face is built.
CustomButton::CustomButton(const std::string& label, int32_t width, int32_t height,
                           std::shared_ptr<widgets::NineSlice> skin)
    : PushButton(label, width, height) {
    nineSlices = skin ? std::move(skin) : widgets::Style::buttonSlices;
}

}  // namespace ui
