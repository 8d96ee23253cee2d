/*
 * Builds the path bar from a list of labels: old segments are removed, then one is drawn per label
 * after the first, each placed by the measured width of the one before, and a check mark closes
 * the row. Releasing the mouse on the check mark is passed on as the bar's own event.
 */
#include "ui/BreadCrumbs.h"

#include <cmath>

#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/DropShadowFilter.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "util/Log.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

namespace ui {

std::shared_ptr<BreadCrumbs> BreadCrumbs::create() {
    std::shared_ptr<BreadCrumbs> bar(new BreadCrumbs());
    bar->set_x(10);
    bar->set_y(10);
    bar->greenXform.set_color(0x00FF00);
    return bar;
}

bool BreadCrumbs::updateLabels(const std::vector<std::string>& labels) {
    // Tested before anything is removed, so a refused update leaves the old segments standing.
    if (labels.size() < 2) return false;
    while (!segments.empty()) {
        auto last = segments.back();
        segments.pop_back();
        if (last->sprite->get_parent().get() == this) removeChild(last->sprite);
    }
    int32_t x = 0;
    for (size_t i = 1; i < labels.size(); ++i) {
        auto segment = addSegment(labels[i], x);
        // Measured after the segment is drawn and its label placed: a sprite 132 wide puts the
        // next one at 106.
        x += static_cast<int32_t>(std::trunc(segment->sprite->get_width() - OVERLAP));
    }
    auto check = addSegment("", x);
    check->sprite->addEventListener(display::MouseEvent::MOUSE_UP,
                                    std::static_pointer_cast<BreadCrumbs>(shared_from_this()), &BreadCrumbs::done,
                                    false, 0, true);
    return true;
}

std::shared_ptr<Segment> BreadCrumbs::addSegment(const std::string& text, int32_t x) {
    auto segment = std::make_shared<Segment>(text);
    drawSegment(segment);
    addChildAt(segment->sprite, 0);
    segment->sprite->set_x(x);
    // Clear of the previous segment's arrow.
    if (x > 0) segment->label->set_x(32);
    segments.push_back(segment);
    return segment;
}

const std::shared_ptr<Segment>& BreadCrumbs::drawSegment(const std::shared_ptr<Segment>& segment) {
    auto& sprite = *segment->sprite;
    double w;
    // Empty text selects the check-mark look, with a fixed width and no shadow.
    if (segment->label->get_text().empty()) {
        if (auto icon = display::Assets::getBitmapData(OK_ICON)) {
            auto bitmap = std::make_shared<display::Bitmap>(icon);
            bitmap->set_colorTransform(greenXform);
            bitmap->set_x(40);
            bitmap->set_y(16);
            sprite.addChild(bitmap);
        } else {
            LOG("ERROR - bread crumbs: no packaged icon ", OK_ICON);
        }
        w = 40;
    } else {
        // About half the final body length. A label 80 wide gives w = 62: the rounded part spans 0
        // to 72, the rectangle 52 to 114, and the arrow tip reaches 132.
        w = (std::trunc(segment->label->get_width()) + 44) * 0.5;
        sprite.set_filters({std::make_shared<display::DropShadowFilter>(
            10, 0, static_cast<uint32_t>(widgets::Style::DROPSHADOW) & 0xFFFFFF, 1, 10, 0, 0.3, 1)});
    }
    uint32_t c = static_cast<uint32_t>(widgets::Style::PANEL) & 0xFFFFFF;
    auto& g = sprite.get_graphics();
    g.beginFill(c, 1);
    g.drawRoundRect(0, 0, w + 10, SEGMENT_HEIGHT, 8, 8);
    g.endFill();
    double x0 = std::trunc(w - 10);
    g.beginFill(c, 1);
    // Starts inside the rounded part to cover its right corners, leaving only the left ones round.
    g.drawRect(x0, 0, w, SEGMENT_HEIGHT);
    g.endFill();
    double x1 = x0 + std::trunc(w);
    g.beginFill(c, 1);
    g.moveTo(x1, 0);
    g.lineTo(x1 + ARROW_DEPTH, SEGMENT_HEIGHT / 2);
    g.lineTo(x1, SEGMENT_HEIGHT);
    g.lineTo(x1, 0);
    g.endFill();
    return segment;
}

void BreadCrumbs::done(display::MouseEvent& event) {
    display::Event e(DONE);
    dispatchEvent(e);
    // The release ends here, so listeners further along do not act on it too.
    event.stopImmediatePropagation();
}

}  // namespace ui
