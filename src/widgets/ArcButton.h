#pragma once
// One segment of a WheelMenu: a ring segment of `arc` radians between the
// inner and outer radius, outlined 2 pixels wide, with an icon or label at the
// middle of the arc at the icon radius. It draws at once (no draw queue): in
// its colour, and in its highlight colour while the pointer is over it.
//
// Rotation turns the drawn segment only; the icon stays upright, placed from
// the rotation when it is set (so set the icon after rotating). A mouse
// release over the segment dispatches "select" (plain) on the button, then
// stops the mouse event.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "display/Sprite.h"

namespace display {
class MouseEvent;
class Shape;
}  // namespace display

namespace widgets {

// What a segment shows: nothing (keeps the current icon), a maker of a new
// display object, a display object, a text (an auto-sized label), or a
// number, which is no icon and keeps the current one.
using ArcIcon = std::variant<std::monostate, std::function<std::shared_ptr<display::DisplayObject>()>,
                             std::shared_ptr<display::DisplayObject>, std::string, double>;

class ArcButton : public display::Sprite {
public:
    // arc in radians; radii in pixels.
    static std::shared_ptr<ArcButton> create(double arc, double outerRadius, double iconRadius, double innerRadius);

    // The segment's number in its menu.
    int32_t id = 0;

    // Degrees, of the drawn segment only.
    double get_rotation() const override;
    void set_rotation(double deg) override;

    // Redraws the segment filled with that colour.
    void drawArc(int32_t color);
    // With `centreLater`, a text icon is made now but measured and centred
    // only by centreIcon(), so a menu nobody opens lays out no text.
    void setIcon(const ArcIcon& v, bool centreLater = false);
    // Centres an icon set with `centreLater` on its spot (once).
    void centreIcon();
    const std::shared_ptr<display::DisplayObject>& get_icon() const { return _icon; }
    const std::shared_ptr<display::Sprite>& get_iconHolder() const { return _iconHolder; }

    int32_t get_borderColor() const { return _borderColor; }
    // Redraws in the colour.
    int32_t set_borderColor(int32_t c);
    int32_t get_color() const { return _color; }
    // Redraws in it.
    int32_t set_color(int32_t c);
    int32_t get_highlightColor() const { return _highlightColor; }
    // Shows at the next pointer entry.
    int32_t set_highlightColor(int32_t c);

    void onMouseOver(display::MouseEvent& e);
    void onMouseOut(display::MouseEvent& e);
    void onMouseGoUp(display::MouseEvent& e);

    std::string className() const override { return "ArcButton"; }

protected:
    ArcButton(double arc, double outerRadius, double iconRadius, double innerRadius);

    double _arc;
    std::shared_ptr<display::Shape> _bg;
    int32_t _borderColor;
    int32_t _color;
    int32_t _highlightColor;
    std::shared_ptr<display::DisplayObject> _icon;
    std::shared_ptr<display::Sprite> _iconHolder;
    bool _iconCentred = true;
    bool _newLabel = false;  // made from a text, not drawn yet
    double _iconRadius;
    double _innerRadius;
    double _outerRadius;
};

}  // namespace widgets
