#pragma once
// The behaviour editor's path bar: one arrow-shaped segment per open bundle
// canvas below the top level, named after the canvas, then a green check-mark
// segment that leaves the innermost bundle. Each update rebuilds every segment;
// a new segment goes behind the earlier ones, so each arrow covers the next
// segment's left end (consecutive segments overlap by 26 pixels).
//
// Dispatches "done" (plain, no payload) when the mouse button is released over
// the check mark; the owner closes the innermost canvas then. The owner drops
// the bar when update() returns false.

#include <memory>
#include <string>
#include <vector>

#include "display/ColorTransform.h"
#include "display/Sprite.h"
#include "ui/Segment.h"

namespace display {
class MouseEvent;
}

namespace ui {

class BreadCrumbs : public display::Sprite {
public:
    static constexpr double SEGMENT_HEIGHT = 55;
    static constexpr double ARROW_DEPTH = 18;
    static constexpr double OVERLAP = 26;
    static constexpr const char* DONE = "done";
    static constexpr const char* OK_ICON = "assets/icons/toolbar/ok.png";

    // At (10, 10), no segments.
    static std::shared_ptr<BreadCrumbs> create();

    // Open canvases (the behaviour editor's workbenches, anything with a
    // `label`), the top level first. Fewer than 2: false, nothing changed.
    struct Canvas {
        std::string label;
    };
    template <class C = Canvas>
    bool update(const std::vector<std::shared_ptr<C>>& canvases) {
        std::vector<std::string> labels;
        for (const auto& canvas : canvases) labels.push_back(canvas ? canvas->label : std::string());
        return updateLabels(labels);
    }
    // The same with the canvases' labels.
    bool updateLabels(const std::vector<std::string>& labels);
    std::shared_ptr<Segment> addSegment(const std::string& text, int32_t x);
    const std::shared_ptr<Segment>& drawSegment(const std::shared_ptr<Segment>& segment);
    void done(display::MouseEvent& event);

    // In the order of creation, the check mark last.
    std::vector<std::shared_ptr<Segment>> segments;
    // Turns every visible pixel of the check mark pure green, alpha kept.
    display::ColorTransform greenXform;

    std::string className() const override { return "BreadCrumbs"; }

private:
    BreadCrumbs() = default;
};

}  // namespace ui
