#pragma once
// Multi-line text on a background panel, without a scroll bar: editable or
// read-only, selectable or not, plain or HTML (a small whitelisted subset; the
// rest is shown as text, and links open nothing). After a user edit it copies
// the field's plain text and dispatches the field's "change" again from itself,
// so `text` already holds the new text when owners hear it. Default 200 x 100;
// the field sits at (2, 2) and is 4 pixels smaller each way.

#include <memory>
#include <string>

#include "display/TextFormat.h"
#include "widgets/Component.h"

namespace display {
class Event;
class TextField;
}  // namespace display

namespace widgets {

class Panel;

class Text : public Component {
public:
    static std::shared_ptr<Text> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                        const std::string& text = "");

    const std::string& get_text() const { return _text; }
    // Always queues a redraw.
    const std::string& set_text(const std::string& v);
    bool get_editable() const { return _editable; }
    bool set_editable(bool v);
    bool get_selectable() const { return _selectable; }
    bool set_selectable(bool v);
    bool get_html() const { return _html; }
    bool set_html(bool v);
    const std::shared_ptr<display::TextField>& get_textField() const { return _tf; }
    const std::shared_ptr<Panel>& get_panel() const { return _panel; }

    void addChildren() override;
    void draw() override;
    // The field's "change": copy its text, send the event on.
    virtual void onChange(display::Event& e);

    std::string className() const override { return "Text"; }

protected:
    explicit Text(const std::string& text);
    void build(const Parent& parent, double x, double y);
    void onFieldChange(display::Event& e) { onChange(e); }

    std::shared_ptr<display::TextField> _tf;
    std::string _text;
    bool _editable = true;
    std::shared_ptr<Panel> _panel;
    bool _selectable = true;
    bool _html = false;
    display::TextFormat _format;
};

}  // namespace widgets
