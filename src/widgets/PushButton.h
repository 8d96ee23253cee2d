#pragma once
// The kit's button: a bitmap-font caption centred on a skinned face. While the
// pointer is over it the face shows nineSlicesFace and the caption
// highlightTextColor; a toggle keeps a selected state, shown with
// Style::buttonSlices. The button sends no events of its own: owners listen to
// "click" and read `selected`, already updated by then ("mouseUp" comes before
// "click").
//
// A press listens on the application stage for "mouseUp" and stops listening
// on release, wherever that happens. Subclasses draw their own faces in
// drawFace() and may override onMouseOver()/onMouseOut().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "display/Point.h"
#include "widgets/Component.h"

namespace display {
class Event;
class MouseEvent;
class Sprite;
}  // namespace display
namespace ui {
class BitmapLabel;
}

namespace widgets {

class PushButton : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    static std::shared_ptr<PushButton> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                              const std::string& label = "", Handler clickHandler = nullptr,
                                              int32_t width = 100, int32_t height = 20);

    const std::string& get_label() const { return _labelText; }
    const std::string& set_label(const std::string& v);
    bool get_selected() const { return _selected; }
    // Stays false unless `toggle` is on.
    bool set_selected(bool v);
    bool get_toggle() const { return _toggle; }
    bool set_toggle(bool v) { return _toggle = v; }
    uint32_t get_textColor() const { return _textColor; }
    // Shown at once, also while the pointer is over the button.
    uint32_t set_textColor(uint32_t v);
    bool isOver() const { return _over; }
    bool isDown() const { return _down; }
    const std::shared_ptr<ui::BitmapLabel>& get_caption() const { return _label; }

    bool highlightOnRollover = true;
    std::shared_ptr<NineSlice> nineSlicesFace;
    uint32_t highlightTextColor;
    bool suppressToggleHighlight = false;

    void init() override;
    void addChildren() override;
    void draw() override;
    // Called after every press, release and selection change.
    virtual void drawFace() {}
    virtual void onMouseOver(display::MouseEvent& e);
    virtual void onMouseOut(display::MouseEvent& e);

    std::string className() const override { return "PushButton"; }

protected:
    PushButton(const std::string& label, int32_t width, int32_t height);
    void build(const Parent& parent, double x, double y, Handler clickHandler);
    // The face and caption colour for the current selection.
    void applyFace();

    std::shared_ptr<display::Sprite> _back;
    std::shared_ptr<display::Sprite> _face;
    std::shared_ptr<ui::BitmapLabel> _label;
    std::string _labelText;
    bool _over = false;
    bool _down = false;
    bool _selected = false;
    bool _toggle = false;
    display::Point initialSize;
    uint32_t _textColor;

private:
    void onMouseGoDown(display::MouseEvent& e);
    void onMouseGoUp(display::MouseEvent& e);
    // The stage the release listener sits on.
    std::weak_ptr<display::Stage> _pressStage;
};

}  // namespace widgets
