#pragma once
// The editors' call-out window: a kit window without a visible title bar (it
// cannot be dragged) whose body is a PopUpPanel from y 20 to its height, and
// which points at a target with a filled arrow (ARROW_H deep, ARROW_W wide).
//
// Setting targetObject or targetRect places the pop-up beside the target on the
// first side that fits the logical stage (BuilderState::WIDTH x HEIGHT): north, then
// east, west, south; where it is clamped to the stage the arrow shifts by the
// same amount, so its apex stays on the target's edge. northOnly keeps it north
// (no shifting at all); enableSouth off forbids south and the clamp at the top.
// The placement is recomputed only by updateLayout() (a target, or the owner's
// resize handling); a later size change does not move it.
//
// The usual order: create (the constructor already shows it in its parent), add
// content and set the size, set northOnly/enableSouth, then set the target.
// close() may be called from the pop-up's own event handlers; it removes the
// pop-up from its parent (it can be shown again) and gives keyboard focus back
// to the world.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/Rectangle.h"
#include "widgets/WindowComponent.h"

namespace display {
class DisplayObject;
class Event;
}  // namespace display

namespace ui {

class PopUp : public widgets::WindowComponent {
public:
    static constexpr int32_t ARROW_H = 24;
    static constexpr int32_t ARROW_W = 38;

    // colour < 0: the theme's BACKGROUND.
    static std::shared_ptr<PopUp> create(const Parent& parent, double x, double y, const std::string& title,
                                         int32_t color = -1, int32_t width = 100, int32_t height = 100,
                                         bool dark = false);

    // "north", "east", "west" or "south".
    std::string direction = "north";
    bool enableSouth = true;
    bool northOnly = false;
    bool dark = false;

    // Aims at the object's on-stage rectangle (position divided by the screen
    // density above 1), then updateLayout().
    void set_targetObject(const std::shared_ptr<display::DisplayObject>& object);
    // A rectangle in logical stage coordinates, then updateLayout().
    void set_targetRect(const display::Rectangle& rect);
    const std::optional<display::Rectangle>& get_target() const { return _target; }
    // The arrow's shift from its centred place.
    double get_arrowShiftX() const { return _dx; }
    double get_arrowShiftY() const { return _dy; }
    // The arrow's apex in pop-up coordinates (meaningful once a target is set).
    display::Point get_arrowApex() const;

    // Places the pop-up beside the target and redraws the arrow; nothing without a target.
    void updateLayout();
    // Focus back to the world, then out of its parent. The event is ignored.
    virtual void close(display::Event* event = nullptr);

    void addChildren() override;

    std::string className() const override { return "PopUp"; }

protected:
    PopUp(const std::string& title, int32_t width, int32_t height, bool dark);
    void build(const Parent& parent, double x, double y, int32_t color);

    std::optional<display::Rectangle> _target;
    std::weak_ptr<display::DisplayObject> _targetObj;

private:
    void drawArrow();
    double _dx = 0;
    double _dy = 0;
};

}  // namespace ui
