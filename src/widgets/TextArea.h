#pragma once
// Multi-line text with a vertical scroll bar on its right edge. The bar's range
// follows the text's lines (1 .. maxScrollV, a page being the visible lines);
// dragging or paging the bar and the mouse wheel scroll the text, and each edit
// scrolls to the caret. After each redraw the bar is brought up to date on the
// next frame. Each redraw logs one "scrollbar w:" line.

#include <memory>
#include <string>

#include "widgets/Text.h"

namespace display {
class MouseEvent;
}

namespace widgets {

class VScrollBar;

class TextArea : public Text {
public:
    static std::shared_ptr<TextArea> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                            const std::string& text = "");

    bool get_autoHideScrollBar() const;
    bool set_autoHideScrollBar(bool v);
    const std::shared_ptr<VScrollBar>& get_scrollBar() const { return _scrollbar; }

    void addChildren() override;
    void init() override;
    void draw() override;
    void onChange(display::Event& e) override;
    void updateScrollbar();
    void onScrollbarScroll(display::Event& e);
    void onMouseWheel(display::MouseEvent& e);
    void onTextScrollDelay(display::Event& e);

    std::string className() const override { return "TextArea"; }

protected:
    explicit TextArea(const std::string& text) : Text(text) {}

    std::shared_ptr<VScrollBar> _scrollbar;
};

}  // namespace widgets
