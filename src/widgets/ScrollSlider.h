#pragma once
// The track and thumb of a scroll bar: a Slider whose handle is a thumb as long
// as the visible fraction (never shorter than the track is thick) and whose
// track press pages by `pageSize` toward the pointer. The round knob stays in
// the handle, hidden, so the handle measures at least 16 pixels across and, on
// a vertical track, its length + 3. A thumb position that would be NaN or
// negative is 0.

#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/Slider.h"

namespace widgets {

class ScrollSlider : public Slider {
public:
    static std::shared_ptr<ScrollSlider> create(SliderOrientation orientation, const Parent& parent = nullptr,
                                                double x = 0, double y = 0, Handler changeHandler = nullptr);

    int32_t get_pageSize() const { return _pageSize; }
    int32_t set_pageSize(int32_t v);
    double get_thumbPercent() const { return _thumbPercent; }
    // At most 1.
    void setThumbPercent(double p);

    void init() override;
    void addChildren() override;
    void drawHandle() override;
    void positionHandle() override;
    void onBackClick(display::MouseEvent& e) override;
    void onDrag(display::MouseEvent& e) override;
    void onSlide(display::MouseEvent& e) override;

    std::string className() const override { return "ScrollSlider"; }

protected:
    explicit ScrollSlider(SliderOrientation orientation) : Slider(orientation) {}

    double _thumbPercent = 1.0;
    int32_t _pageSize = 1;
};

}  // namespace widgets
