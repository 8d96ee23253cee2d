/*
 * Builds a push button around an icon and keeps the icon fitted, centred and captioned. create()
 * hands ready pixels to setIconData() or starts a background load whose completion ends in that
 * same method, so both paths share the scaling and the queued redraw. draw() measures the icon as
 * already scaled, so the button's size, the caption and the face all follow from scaleIcon().
 */
#include "ui/IconButton.h"

#include <algorithm>
#include <cmath>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Tilemap.h"
#include "widgets/BitmapLabel.h"
#include "appstate/Grid.h"
#include "widgets/AssetLoader.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace ui {

namespace {
// Toward zero; not-a-number reads as 0 instead of an undefined cast.
double iconTrunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0; }
}  // namespace

std::shared_ptr<IconButton> IconButton::create(const Parent& parent, const Icon& icon, int32_t x, int32_t y,
                                               const std::string& label, Handler clickHandler, bool drawBackground,
                                               int32_t iconX, int32_t placeholderSize, int32_t width,
                                               int32_t height, std::shared_ptr<widgets::NineSlice> skin) {
    std::shared_ptr<IconButton> button(
        new IconButton(label, width, height, drawBackground, iconX, std::move(skin)));
    button->build(parent, x, y, std::move(clickHandler));
    if (const auto* data = std::get_if<std::shared_ptr<display::BitmapData>>(&icon)) {
        // Null pixel data leaves the button without an icon; draw() then lays out with an icon
        // size of 0.
        if (*data) button->setIconData(*data);
    } else {
        const auto& path = std::get<std::string>(icon);
        button->loader = util::AssetLoader::create();
        button->iconPath = path;
        // A placeholder size of 0 or less becomes 1, so the bitmap has at least one pixel.
        int32_t side = std::max(placeholderSize, 1);
        auto placeholder = std::make_shared<display::BitmapData>(side, side, true, 0);
        button->loader->enqueue(path, path, true);
        button->loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, button, &IconButton::onImageLoad);
        button->icon = std::make_shared<display::Bitmap>(placeholder);
        button->icon->set_smoothing(false);
    }
    if (button->icon) {
        button->scaleIcon();
        button->addChild(button->icon);
    }
    // Loading starts last, once the listener and the placeholder are in place for onImageLoad() to
    // work with.
    if (button->loader) button->loader->load();
    return button;
}

IconButton::IconButton(const std::string& label, int32_t width, int32_t height, bool drawBackground, int32_t iconX,
                       std::shared_ptr<widgets::NineSlice> skin)
    : PushButton(label, width, height), drawBackground(drawBackground), iconX(iconX) {
    nineSlices = skin ? std::move(skin) : widgets::Style::medSlices;
}

IconButtonAlign IconButton::set_labelAlign(IconButtonAlign v) {
    _labelAlign = v;
    invalidate();
    return v;
}

void IconButton::setIconData(const std::shared_ptr<display::BitmapData>& data) {
    if (icon) {
        icon->set_bitmapData(data);
    } else {
        icon = std::make_shared<display::Bitmap>(data);
        icon->set_smoothing(false);
        addChild(icon);
    }
    scaleIcon();
    invalidate();
}

void IconButton::onImageLoad(display::Event&) {
    auto me = selfAs<IconButton>();
    // The local reference keeps the loader alive after the member is cleared, until cleanup() has
    // run.
    auto done = loader;
    if (!done) return;
    done->removeEventListener(util::AssetLoader::LOAD_COMPLETE, me, &IconButton::onImageLoad);
    // The pixels are fetched under the path they were queued with, and before cleanup().
    auto data = done->getBitmapData(iconPath.value_or(""));
    loader.reset();
    setIconData(data);
    done->cleanup();
}

void IconButton::scaleIcon() {
    if (!icon) return;
    double G = Grid::get_size();
    double w = icon->get_width(), h = icon->get_height();
    // Written as a negation so that two sizes that are not numbers also leave the scale alone.
    if (!(w > G || h > G)) return;
    double larger = iconTrunc(std::max(w, h));
    if (larger <= 0) return;
    // One factor for both axes keeps the proportions: with a cell of 32, an unscaled 64 by 48 icon
    // gets 0.5 and ends at 32 by 24.
    icon->set_scaleX(G / larger);
    icon->set_scaleY(G / larger);
}

void IconButton::draw() {
    Component::draw();
    double iw = icon ? icon->get_width() : 0, ih = icon ? icon->get_height() : 0;
    // A 32 pixel icon raises a height of 20 to 40; a size that is not a number is left as it is.
    if (!std::isnan(_width)) _width = std::max(_width, iw + 8);
    if (!std::isnan(_height)) _height = std::max(_height, ih + 8);
    // Each half is truncated by itself, which keeps whole pixels: width 101 and icon 16 give 50 -
    // 8 = 42.
    double ix = iconTrunc(_width * 0.5) - iconTrunc(iw * 0.5);
    double iy = iconTrunc(_height * 0.5) - iconTrunc(ih * 0.5);
    if (drawLabel) {
        _label->set_visible(true);
        _label->set_text(_labelText);
        if (_labelAlign == IconButtonAlign::LabelBottom) {
            _label->set_textAlign("center");
            // With an offset of 32 the icon rises 16 and the caption goes 16 below the middle.
            iy -= labelOffset * 0.5;
            _label->move(_width * 0.5, _height * 0.5 + labelOffset * 0.5);
        } else {
            _label->set_textAlign("left");
            ix = iconX;
            // The caption starts 4 after the icon: iconX 4 and an icon 16 wide give 24.
            _label->move(ix + iw + 4, _height * 0.5 - 8);
        }
    } else {
        _label->set_visible(false);
    }
    if (!drawBackground) slicedRect->tilemap->set_alpha(0.01);
    slicedRect->resize(_width, _height);
    if (icon) {
        icon->set_x(ix + iconOffset.x);
        icon->set_y(iy + iconOffset.y);
    }
}

}  // namespace ui
