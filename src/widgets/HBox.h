#pragma once
// A layout box placing its children left to right with `spacing` between them,
// optionally aligned across its axis (exact constant names; anything else
// leaves children where the layout put them). Adding or removing a child lays
// out at once (addChild and removeChildAt twice in a row); a child's "resize"
// lays out again in the next draw pass. Each layout writes the box's size.
// After each layout it dispatches "resize", so a box holding it lays out again.

#include <string>

#include "widgets/Component.h"

namespace display {
class Event;
}

namespace widgets {

class HBox : public Component {
public:
    static constexpr const char* TOP = "top";
    static constexpr const char* BOTTOM = "bottom";
    static constexpr const char* MIDDLE = "middle";
    static constexpr const char* NONE = "none";

    static std::shared_ptr<HBox> create(const Parent& parent = nullptr, double x = 0, double y = 0);

    Child addChild(const Child& child) override;
    Child addChildAt(const Child& child, int index) override;
    Child removeChild(const Child& child) override;
    // A bad index removes nothing and returns null.
    Child removeChildAt(int index) override;

    double get_spacing() const { return _spacing; }
    double set_spacing(double v);
    const std::string& get_alignment() const { return _alignment; }
    const std::string& set_alignment(const std::string& v);
    // Outlines the children at each layout.
    bool debug = false;

    void onResize(display::Event& e);
    void doAlignment();
    void draw() override;

    std::string className() const override { return "HBox"; }

protected:
    HBox() = default;

    double _spacing = 5;
    std::string _alignment = NONE;
};

}  // namespace widgets
