#pragma once
// A kit push button whose face is a skin chosen by the caller, Style::buttonSlices
// when none is given (the "OK" buttons of dialogs). Everything else is the push
// button's.

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/PushButton.h"

namespace ui {

class CustomButton : public widgets::PushButton {
public:
    static std::shared_ptr<CustomButton> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                                const std::string& label = "", Handler clickHandler = nullptr,
                                                int32_t width = 100, int32_t height = 20,
                                                std::shared_ptr<widgets::NineSlice> skin = nullptr);

    std::string className() const override { return "CustomButton"; }

protected:
    CustomButton(const std::string& label, int32_t width, int32_t height, std::shared_ptr<widgets::NineSlice> skin);
};

}  // namespace ui
