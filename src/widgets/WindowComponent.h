#pragma once
// The kit's window: a 20-pixel title bar (a Panel with the title in the bitmap
// font) above a content panel at (0, 20) that receives every child added with
// addChild(). Pressing the title bar dispatches "select" and, when draggable,
// brings the window to the front and drags it until the next release anywhere.
// `minimized` detaches the content panel (height 20) and always dispatches
// "resize". "close" comes from onClose(), which subclasses wire to their close
// button. The window never removes itself; whoever listens to "close" does.
//
// A window made without a title has no title bar: title-bar settings are then
// ignored, and it cannot be dragged or selected by pressing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/Point.h"
#include "widgets/Component.h"

namespace display {
class Event;
class MouseEvent;
class Shape;
class Sprite;
}  // namespace display
namespace ui {
class BitmapLabel;
}

namespace widgets {

class Panel;
class PushButton;

class WindowComponent : public Component {
public:
    static constexpr double TITLE_HEIGHT = 20;

    static std::shared_ptr<WindowComponent> create(const Parent& parent, double x, double y,
                                                   std::optional<std::string> title, int32_t width = 10,
                                                   int32_t height = 10);

    // Into the content panel's content sprite.
    Child addChild(const Child& child) override;
    // Above the title bar.
    Child addRawChild(const Child& child);
    std::shared_ptr<display::Sprite> get_content() const;
    const std::shared_ptr<Panel>& get_panel() const { return _panel; }

    // 20 while minimised.
    double get_height() const override;

    const std::optional<std::string>& get_title() const { return _title; }
    void set_title(const std::string& v);
    int32_t get_color() const { return _color; }
    int32_t set_color(int32_t v);
    bool get_shadow() const { return _shadow; }
    bool set_shadow(bool v) { return _shadow = v; }
    bool get_draggable() const { return _draggable; }
    bool set_draggable(bool v) { return _draggable = v; }
    bool get_hasMinimizeButton() const { return _hasMinimizeButton; }
    // Stores nothing; the field (set by a subclass with a minimise button) moves
    // the title label to x 20.
    bool set_hasMinimizeButton(bool v);
    bool get_minimized() const { return _minimized; }
    // Always dispatches "resize".
    bool set_minimized(bool v);
    bool get_hasCloseButton() const { return _hasCloseButton; }
    // Needs _closeButton made by the subclass; ignored without a title bar.
    bool set_hasCloseButton(bool v);
    const std::shared_ptr<Panel>& get_titleBar() const { return _titleBar; }
    const std::shared_ptr<Panel>& set_titleBar(std::shared_ptr<Panel> v) { return _titleBar = std::move(v); }
    const std::shared_ptr<ui::BitmapLabel>& get_titleLabel() const { return _titleLabel; }
    const std::shared_ptr<display::Shape>& get_grips() const { return _grips; }

    void addChildren() override;
    void init() override;
    void draw() override;
    // Press on the title bar: drag (when draggable) and "select".
    virtual void onMouseGoDown(display::MouseEvent& e);
    // Dispatches "close".
    virtual void onClose(display::Event& e);
    // The per-frame update of an editor window open over the level (the level
    // calls it once per processed frame); nothing by default.
    virtual void think() {}
    void onMinimize(display::Event& e);

    std::string className() const override { return "WindowComponent"; }

protected:
    WindowComponent(std::optional<std::string> title, int32_t width, int32_t height);

    std::optional<std::string> _title;
    std::shared_ptr<Panel> _titleBar;
    std::shared_ptr<ui::BitmapLabel> _titleLabel;
    std::shared_ptr<Panel> _panel;
    int32_t _color = -1;
    bool _shadow = true;
    bool _draggable = true;
    std::shared_ptr<display::Sprite> _minimizeButton;
    bool _hasMinimizeButton = false;
    bool _minimized = false;
    bool _hasCloseButton = false;
    std::shared_ptr<PushButton> _closeButton;
    std::shared_ptr<display::Shape> _grips;
    display::Point initialSize;

private:
    void onMouseGoUp(display::MouseEvent& e);
    void onMouseGoOver(display::MouseEvent& e) { (void)e; }
    void onMouseGoOut(display::MouseEvent& e) { (void)e; }
    std::weak_ptr<display::Stage> _dragStage;
};

}  // namespace widgets
