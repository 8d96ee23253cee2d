#pragma once
// The base of every widget: whole-pixel position, logical size, a tag, the
// enabled state and the deferred draw cycle.
//
// Setters never draw: they store the value and call invalidate(), which puts
// the widget once on a process-wide queue; drawAll(), run first in every frame
// event, draws each queued widget and empties the queue. However many values
// change in a frame, a widget draws once. draw() turns state into graphics and
// children; the compositor then blits cached rasters, so a still window costs
// a blit per piece.
//
// Construction is two-phase: a widget's static create() runs its constructor
// (its own fields and defaults, no virtual calls), then construct(), which
// places it on whole pixels, runs the virtual init() (addChildren(), then
// invalidate()) and adds it to its parent; then the class's own later steps.
//
//   auto panel = widgets::Panel::create(window->content(), 10, 10, 200, 100);
//   auto ok = widgets::PushButton::create(panel, 5, 5, "OK", [](display::Event&) { save(); });
//
// The queue holds shared references: a widget removed while queued is still
// drawn (safely) in the next pass unless its owner withdraws it. Draw handlers
// may invalidate other widgets; those are drawn later in the same pass.
//
// What the kit takes from the program comes through the program-wide fields
// only: appstate/BuilderState.h (screen density), appstate/MainState.h (the
// overlay), appstate/Grid.h (cell size); and platform/Application.h (the
// application's stage).

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/SimpleSprite.h"

namespace display {
class Stage;
class BitmapFilter;
}  // namespace display

namespace widgets {

class NineSlice;
class SlicedRect;

class Component : public ui::SimpleSprite {
public:
    using Ptr = std::shared_ptr<Component>;
    using Parent = std::shared_ptr<display::DisplayObjectContainer>;

    ~Component() override;

    // addChildren(), then invalidate(). Overrides call the base first.
    virtual void init();
    // Sets both sizes; queues a redraw only when one of them changed.
    virtual void setSize(double w, double h);
    // Clears the dirty flag; widgets override it, call it, and redraw from their fields.
    virtual void draw();
    // Mouse input of the widget and its children; alpha 1 or 0.5. No redraw.
    virtual bool set_enabled(bool v);
    bool get_enabled() const { return _enabled; }

    int32_t get_tag() const { return _tag; }
    int32_t set_tag(int32_t v) { return _tag = v; }

    // Logical size: never measured from children, never scales the widget.
    // Setting either always queues a redraw.
    double get_width() const override { return _width; }
    void set_width(double v) override;
    double get_height() const override { return _height; }
    void set_height(double v) override;
    // Positions are stored as floor(v + 0.5).
    void set_x(double v) override;
    void set_y(double v) override;
    void move(double x, double y);

    // The skinned rectangle of a widget that draws one (null otherwise).
    const std::shared_ptr<SlicedRect>& get_slicedRect() const { return slicedRect; }

    // Queues the widget for the next draw pass (at most once).
    void invalidate();
    bool isDrawQueued() const { return drawDirty; }
    // Takes the widget off the queue undrawn, for one its owner drops for
    // good: queued, it would live on until the next pass, and owners that
    // make and drop widgets between frames would pile them up.
    void withdrawDraw();

    // A drop shadow (or inner shadow) of `distance` pixels at 45 degrees in
    // Style::DROPSHADOW, strength 0.3.
    std::shared_ptr<display::BitmapFilter> getShadow(double distance, bool inner = false) const;

    // The once-per-frame draw pass.
    static void drawAll();
    static size_t queuedCount() { return needsDraw.size(); }
    // Empties the queue without drawing (between tests).
    static void resetQueue();

    // The stage of the application's root display object (null without an application).
    static std::shared_ptr<display::Stage> appStage();

    std::string className() const override { return "Component"; }

protected:
    Component(double width = 0, double height = 0);

    // The base set-up: whole-pixel position, init(), then the parent's addChild.
    void construct(const Parent& parent, double x, double y);

    template <class T>
    std::shared_ptr<T> selfAs() {
        return std::static_pointer_cast<T>(self());
    }

    double _width;
    double _height;
    int32_t _tag = -1;
    bool _enabled = true;
    // The skinned rectangle of a widget that draws one, and its skin.
    std::shared_ptr<SlicedRect> slicedRect;
    std::shared_ptr<NineSlice> nineSlices;
    // True from invalidate() until the pass (or a direct draw) has drawn it.
    bool drawDirty = false;

private:
    // In the queue and not yet reached by the pass.
    bool _queued = false;
    static std::vector<Ptr> needsDraw;
};

}  // namespace widgets
