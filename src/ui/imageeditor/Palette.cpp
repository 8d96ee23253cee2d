/*
 * Lays out colour swatches in wrapping rows and reports clicks on them. The swatch size is read
 * from Swatch's statics while the rows are built, so those must be set before create is called.
 * All swatches share one click handler, which finds the colour through the event.
 */
#include "ui/imageeditor/Palette.h"

#include "display/MouseEvent.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/imageeditor/Swatch.h"
#include "widgets/HBox.h"
#include "widgets/Panel.h"
#include "widgets/VBox.h"

namespace ui::imageeditor {

std::shared_ptr<Palette> Palette::create(const std::vector<int32_t>& colors, int32_t width, Callback callback) {
    std::shared_ptr<Palette> palette(new Palette());
    palette->contents = widgets::Panel::create();
    palette->callback = std::move(callback);
    palette->contents->set_shadow(false);
    palette->contents->set_width(width);
    palette->contents->set_height(palette->SPACING * 2 + Swatch::HEIGHT);
    auto rows = widgets::VBox::create(palette->contents, palette->SPACING, palette->SPACING);
    rows->set_spacing(palette->SPACING);
    auto row = widgets::HBox::create(rows);
    row->set_spacing(palette->SPACING);
    double rowWidth = 0;
    for (int32_t color : colors) {
        rowWidth += palette->SPACING + Swatch::WIDTH;
        // The width is tested with the new swatch included. With no spacing, width 100 and
        // swatches 30 wide, the fourth would reach 120, so it opens a new row and the count
        // restarts at 30.
        if (rowWidth > width) {
            row = widgets::HBox::create(rows);
            row->set_spacing(palette->SPACING);
            rowWidth = palette->SPACING + Swatch::WIDTH;
        }
        auto swatch = Swatch::create(color);
        swatch->addEventListener(display::MouseEvent::CLICK, palette, &Palette::clickHandler);
        row->addChild(swatch);
    }
    palette->addChild(palette->contents);
    return palette;
}

void Palette::clickHandler(display::Event& event) {
    // The object the listener sits on is tried first, then the one that was hit; if neither is a
    // swatch, the click is ignored.
    auto* swatch = dynamic_cast<Swatch*>(event.get_currentTarget().get());
    if (!swatch) swatch = dynamic_cast<Swatch*>(event.get_target().get());
    if (!swatch) return;
    int32_t color = swatch->get_color();
    // Set before the callback, so code run by it already sees the new last colour.
    ColorChooserEnhanced::lastColor = color;
    if (callback) callback(color);
}

}  // namespace ui::imageeditor
