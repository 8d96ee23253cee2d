#pragma once
// A rounded square with a label to its right; a click flips `selected`, shown
// by an inner square. The widget's own click listener is registered first, so
// an owner's "click" listener already reads the new state. The two pictures are
// made by the first check box of the run, in the theme current then, and
// shared by all (a later theme does not recolour them).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "widgets/Component.h"

namespace display {
class BitmapData;
class Event;
class MouseEvent;
class Sprite;
}  // namespace display

namespace widgets {

class Label;

class CheckBox : public Component {
public:
    using Handler = std::function<void(display::Event&)>;
    static constexpr int32_t SIZE = 24;
    static constexpr int32_t RADIUS = 4;

    // 100 x 32 after construction.
    static std::shared_ptr<CheckBox> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                            const std::string& label = "", Handler clickHandler = nullptr);

    bool get_selected() const { return _selected; }
    // Shows or hides the mark at once.
    bool set_selected(bool v);
    const std::string& get_label() const { return _labelText; }
    const std::string& set_label(const std::string& v);
    const std::shared_ptr<Label>& get_labelWidget() const { return _label; }

    // Gap between the box and the label, read at each draw.
    int32_t spacing = 8;

    void init() override;
    void addChildren() override;
    void draw() override;
    bool set_enabled(bool v) override;

    static inline std::shared_ptr<display::BitmapData> buttonBackTex;
    static inline std::shared_ptr<display::BitmapData> buttonFrontTex;

    std::string className() const override { return "CheckBox"; }

protected:
    explicit CheckBox(const std::string& label);
    void onClick(display::MouseEvent& e);

    std::shared_ptr<display::Sprite> _back;
    std::shared_ptr<display::Sprite> _button;
    std::shared_ptr<Label> _label;
    std::string _labelText;
    bool _selected = false;
};

}  // namespace widgets
