/*
 * Builds the font name lists from the bitmap label's tables and shows or hides the system pointer,
 * reaching the platform only when the requested state differs from the remembered one.
 */
#include "ui/UIState.h"

#include <algorithm>

#include "display/Mouse.h"
#include "widgets/BitmapLabel.h"

namespace util {

const std::string UIState::ANY = "Any Object";

// The label, which sits below the shell, keeps the one list of offered fonts.
const std::vector<std::string> UIState::FONTS = ui::BitmapLabel::fontNames();
const std::vector<std::string> UIState::PIXEL_FONTS = ui::BitmapLabel::moreFontNames();

bool UIState::cursorVisible = true;

void UIState::toggleCursor(bool visible) {
    if (!display::Mouse::supportsCursor()) return;
    if (visible == cursorVisible) return;
    cursorVisible = visible;
    if (visible) display::Mouse::show();
    else display::Mouse::hide();
}

std::vector<std::string> UIState::fontPickerItems() {
    std::vector<std::string> items(FONTS);
    items.insert(items.end(), PIXEL_FONTS.begin(), PIXEL_FONTS.end());
    // With FONTS {a, b} and PIXEL_FONTS {c}, the picker lists c, b, a.
    std::reverse(items.begin(), items.end());
    return items;
}

}  // namespace util
