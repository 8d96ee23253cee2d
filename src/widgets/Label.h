#pragma once
// One line of text in the kit's body font and the theme's label colour: 120
// pixels wide and 18 high, or sized to its text (autoSize). All labels share
// one text format, made by the first label that builds its children: its font,
// size and colour hold for the rest of the run. A label takes no mouse input
// unless its owner turns it on; an invisible rectangle over it (_clickableArea)
// gives such an owner the whole label as hit area.
//
// Subclasses (the bitmap-font caption) may rely on: their fields, the text,
// fontSize and _autoSize being set before addChildren() and the first draw;
// get_text(); set_text() queueing a redraw only when the text changes; and
// setSize() clearing _autoSize.

#include <memory>
#include <optional>
#include <string>

#include "display/TextFormat.h"
#include "widgets/Component.h"

namespace display {
class Sprite;
class TextField;
}  // namespace display

namespace widgets {

class Label : public Component {
public:
    static std::shared_ptr<Label> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                         const std::string& text = "", int32_t fontSize = -1, bool autoSize = false);

    const std::string& get_text() const { return _text; }
    // Queues a redraw only when the text changed.
    const std::string& set_text(const std::string& text);
    bool get_autoSize() const { return _autoSize; }
    // Takes effect at the next draw.
    bool set_autoSize(bool v) { return _autoSize = v; }
    // Null for a subclass that draws its text otherwise.
    const std::shared_ptr<display::TextField>& get_textField() const { return _tf; }

    // Requested point size; read only while the shared format is made.
    int32_t fontSize;

    void init() override;
    void addChildren() override;
    // Turns auto-size off, then sizes as Component does.
    void setSize(double w, double h) override;
    void draw() override;
    // An auto-sized label measures its text when its size is read, not when it draws.
    double get_width() const override;
    double get_height() const override;
    void set_width(double v) override;
    void set_height(double v) override;
    display::Rectangle localBounds() const override;
    std::shared_ptr<display::DisplayObject> hitTestDeepest(double stageX, double stageY,
                                                           const display::Matrix& parentToStage) override;

    // Forgets the shared format (between tests).
    static void resetFormat();

    std::string className() const override { return "Label"; }

protected:
    Label(const std::string& text, int32_t fontSize, bool autoSize);

    bool _autoSize;
    std::string _text;
    std::shared_ptr<display::TextField> _tf;
    std::shared_ptr<display::Sprite> _clickableArea;
    bool _sizePending = false;  // drawn auto-sized, the text not measured yet
    void settleSize() const;
    void drawClickableArea();

    static inline std::optional<display::TextFormat> format;
};

}  // namespace widgets
