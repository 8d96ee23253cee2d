#pragma once
// A kit push button that shows an icon over its face, with an optional
// bitmap-font caption to its right (LabelRight, the default) or below it
// (LabelBottom). The icon is either pixel data, final at once, or an asset path
// loaded in the background through the shared image loader: a transparent
// placeholder shows until the image (or the loader's red fallback) arrives.
// Icons larger than the editor grid's cell are shrunk to fit it, never grown.
//
// The layout runs in the kit's draw pass: the button grows to the icon + 8 in
// both directions (writing its size directly, so it does not queue itself
// again), centres the icon, places the caption, sizes the face, then moves the
// icon by iconOffset. drawBackground off leaves the face at alpha 0.01: hardly
// visible, yet it still takes the pointer over the whole button.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "display/Point.h"
#include "ui/IconButtonAlign.h"
#include "widgets/PushButton.h"

namespace display {
class Bitmap;
class BitmapData;
}  // namespace display
namespace util {
class AssetLoader;
}

namespace ui {

class IconButton : public widgets::PushButton {
public:
    // Pixel data, or an asset path to load.
    using Icon = std::variant<std::shared_ptr<display::BitmapData>, std::string>;

    static std::shared_ptr<IconButton> create(const Parent& parent, const Icon& icon, int32_t x = 0, int32_t y = 0,
                                              const std::string& label = "", Handler clickHandler = nullptr,
                                              bool drawBackground = true, int32_t iconX = 4,
                                              int32_t placeholderSize = 16, int32_t width = 100,
                                              int32_t height = 20,
                                              std::shared_ptr<widgets::NineSlice> skin = nullptr);

    IconButtonAlign get_labelAlign() const { return _labelAlign; }
    // Queues a redraw.
    IconButtonAlign set_labelAlign(IconButtonAlign v);

    std::shared_ptr<display::Bitmap> icon;
    // In LabelBottom: the room under the icon for the caption.
    int32_t labelOffset = 32;
    // Added to the icon's place after every layout (the caption does not follow).
    display::Point iconOffset;
    // False hides the caption at the next layout.
    bool drawLabel = true;
    // False draws the face at alpha 0.01.
    bool drawBackground = true;
    // In LabelRight: the icon's x inside the button.
    int32_t iconX = 4;
    // The loader of an icon given by path, until its image has arrived.
    std::shared_ptr<util::AssetLoader> loader;
    std::optional<std::string> iconPath;

    // Swaps the icon's pixels (the scale is kept), fits it and queues a redraw.
    void setIconData(const std::shared_ptr<display::BitmapData>& data);
    // The loader's "loadComplete".
    void onImageLoad(display::Event& event);
    // Shrinks the icon to the grid cell when it is larger; never grows it.
    void scaleIcon();
    const std::shared_ptr<ui::BitmapLabel>& getLabelRef() const { return _label; }

    void draw() override;
    void drawFace() override {}

    std::string className() const override { return "IconButton"; }

protected:
    IconButton(const std::string& label, int32_t width, int32_t height, bool drawBackground, int32_t iconX,
               std::shared_ptr<widgets::NineSlice> skin);

    IconButtonAlign _labelAlign = IconButtonAlign::LabelRight;
};

}  // namespace ui
