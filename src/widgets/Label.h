#pragma once
// Stand-in for the widget kit's text label: one line of text at a position,
// optionally sized to its text. The widget kit replaces it.

#include <memory>
#include <optional>
#include <string>

#include "display/DisplayObjectContainer.h"
#include "display/TextField.h"
#include "display/TextFormat.h"

namespace widgets {

class Label : public display::TextField {
public:
    static std::shared_ptr<Label> create(const std::shared_ptr<display::DisplayObjectContainer>& parent, double x,
                                         double y, const std::string& text, std::optional<double> fontSize = std::nullopt,
                                         bool autoSize = false) {
        auto label = std::make_shared<Label>();
        display::TextFormat format;
        format.size = fontSize.value_or(12);
        format.color = 0xFFFFFF;
        label->set_defaultTextFormat(format);
        label->set_text(text);
        label->set_x(x);
        label->set_y(y);
        if (autoSize) label->set_autoSize(true);
        if (parent) parent->addChild(label);
        return label;
    }

    // The label takes the size of its text.
    void set_autoSize(bool on) { display::TextField::set_autoSize(on ? "left" : "none"); }

    std::string className() const override { return "Label"; }
};

}  // namespace widgets
