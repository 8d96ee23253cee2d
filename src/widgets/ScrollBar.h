/*
 * Puts a thin component around a ScrollSlider: most accessors go straight to the slider, so there
 * is no second copy of the value or range to keep in step. They dereference _scrollSlider, which
 * addChildren() creates, and so must not be called before that. Both factories construct an object
 * with its orientation and finish it with build().
 */
#pragma once
// A scroll bar without line buttons: a ScrollSlider 18 pixels thick whose
// "change" the bar dispatches again as its own. Owners drive it through
// setSliderParams, setThumbPercent, maximum, pageSize and value (all silent).
// With autoHide the bar is hidden, at its next redraw, while the thumb fills
// the track.

#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/ScrollSlider.h"

namespace widgets {

class ScrollBar : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    static std::shared_ptr<ScrollBar> create(SliderOrientation orientation, const Parent& parent = nullptr,
                                             double x = 0, double y = 0, Handler changeHandler = nullptr);

    bool get_autoHide() const { return _autoHide; }
    bool set_autoHide(bool v);
    double get_value() const { return _scrollSlider->get_value(); }
    double set_value(double v) { return _scrollSlider->set_value(v); }
    double get_minimum() const { return _scrollSlider->get_minimum(); }
    double set_minimum(double v) { return _scrollSlider->set_minimum(v); }
    double get_maximum() const { return _scrollSlider->get_maximum(); }
    double set_maximum(double v) { return _scrollSlider->set_maximum(v); }
    int32_t get_lineSize() const { return _lineSize; }
    // Kept on the bar and not handed to the slider, whose track clicks move by the page size.
    int32_t set_lineSize(int32_t v) { return _lineSize = v; }
    int32_t get_pageSize() const { return _scrollSlider->get_pageSize(); }
    // Invalidates the bar as well as the slider, so auto-hide is decided again.
    int32_t set_pageSize(int32_t v);
    void setSliderParams(double min, double max, double value) { _scrollSlider->setSliderParams(min, max, value); }
    // Invalidates the slider only. The bar's visibility follows at its own next draw(), which
    // set_pageSize() or set_autoHide() requests.
    void setThumbPercent(double p) { _scrollSlider->setThumbPercent(p); }
    const std::shared_ptr<ScrollSlider>& get_slider() const { return _scrollSlider; }

    void init() override;
    void addChildren() override;
    void draw() override;
    void onChange(display::Event& e);

    std::string className() const override { return "ScrollBar"; }

protected:
    // Only stores the orientation; the slider is made later, in addChildren().
    explicit ScrollBar(SliderOrientation orientation) : _orientation(orientation) {}
    void build(const Parent& parent, double x, double y, Handler changeHandler);

    bool _autoHide = false;
    std::shared_ptr<ScrollSlider> _scrollSlider;
    // Read by addChildren(), init() and draw(), so it has to be set by the constructor.
    SliderOrientation _orientation;
    int32_t _lineSize = 1;
};

// Fixes the orientation to vertical. It has its own factory because ScrollBar::create() would
// build a plain ScrollBar.
class VScrollBar : public ScrollBar {
public:
    static std::shared_ptr<VScrollBar> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                              Handler changeHandler = nullptr) {
        // Uses new because std::make_shared cannot reach a protected constructor.
        std::shared_ptr<VScrollBar> bar(new VScrollBar());
        bar->build(parent, x, y, std::move(changeHandler));
        return bar;
    }
    std::string className() const override { return "VScrollBar"; }

protected:
    VScrollBar() : ScrollBar(SliderOrientation::VERTICAL) {}
};

}  // namespace widgets
