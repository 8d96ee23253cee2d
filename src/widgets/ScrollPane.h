#pragma once
// A panel (without a skin) whose content scrolls vertically: a vertical scroll
// bar on the right edge and the mouse wheel (12 pixels a step) move the content
// sprite. The pane does not measure its content: the owner sets
// `contentHeight` and calls update(). The scroll offset runs from the bar's
// minimum 1 (the content's first row sits just above the top edge) to
// contentHeight - height + 10.
//
// Drag-to-scroll listens on the panel's spare background sprite, which nothing
// shows, so dragging the content never starts unless a subclass shows it.

#include <cstdint>
#include <memory>

#include "widgets/Panel.h"

namespace display {
class Event;
class MouseEvent;
}  // namespace display

namespace widgets {

class VScrollBar;

class ScrollPane : public Panel {
public:
    static std::shared_ptr<ScrollPane> create(const Parent& parent = nullptr, double x = 0, double y = 0);

    // Height of the scrolled content in pixels.
    int32_t contentHeight = 0;

    bool get_dragContent() const { return _dragContent; }
    bool set_dragContent(bool v);
    bool get_autoHideScrollBar() const;
    bool set_autoHideScrollBar(bool v);
    const std::shared_ptr<VScrollBar>& get_scrollBar() const { return _vScrollbar; }
    // After a change of contentHeight or the content.
    void update() { invalidate(); }

    void addChildren() override;
    void init() override;
    void draw() override;
    void onResize(display::Event& e);
    void onScroll(display::Event& e);
    void onMouseWheel(display::MouseEvent& e);
    void onMouseGoDown(display::MouseEvent& e);
    void onMouseMove(display::MouseEvent& e);
    void onMouseGoUp(display::MouseEvent& e);

    std::string className() const override { return "ScrollPane"; }

protected:
    ScrollPane();

    std::shared_ptr<VScrollBar> _vScrollbar;
    bool _dragContent = true;
    std::weak_ptr<display::Stage> _dragStage;
};

}  // namespace widgets
