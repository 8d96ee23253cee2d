#pragma once
// Interface constants shared by the editor windows.

#include <cstdint>

namespace ui {

class Constants {
public:
    // Height of a window's header strip: the kit window's title bar, and the
    // offset of a pop-up's body.
    static constexpr int32_t HEADER_H = 20;
};

}  // namespace ui
