#pragma once
// Edits one colour (0xRRGGBB): a hexadecimal input 50 x 32, a 24 x 24 swatch
// to its right, and an optional pop-up picture (the model) shown on the stage,
// from which a colour is previewed by moving the pointer and picked by a click.
// The chooser reports 81 x 32.
//
// "change" (plain) follows a typed edit and a pick in the pop-up; setting
// `value`, previewing and leaving the pop-up send nothing. The input's own
// "change" is stopped at the input, so listeners only see the chooser's.
//
// Subclasses replace onChange(), set_value() and displayColors(): every path
// of the kit reaches them through those virtual calls, and set_value() runs
// once during construction with the input already in place. `_input`,
// `_value` and `_oldColorChoice` are theirs to read and write; after writing
// `_value` call invalidate() to repaint the swatch.
//
// The pop-up needs the chooser's stage: shown while the chooser is on none,
// it stays hidden and one line is logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/Component.h"

namespace display {
class BitmapData;
class DisplayObject;
class Event;
class MouseEvent;
class Sprite;
class Stage;
}  // namespace display

namespace widgets {

class InputText;

enum class ColorChooserAlign { TOP, BOTTOM };

class ColorChooser : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    static std::shared_ptr<ColorChooser> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                                int32_t value = 0xFF0000, Handler changeHandler = nullptr);
    // Takes a shown pop-up off the stage.
    ~ColorChooser() override;

    int32_t get_value() const { return _value; }
    // Shows the value as at least six upper-case hex digits and repaints the
    // swatch at the next frame. No event.
    virtual int32_t set_value(int32_t v);
    const std::shared_ptr<display::DisplayObject>& get_model() const { return _model; }
    // A picture turns the pop-up on; null installs the default picture and turns it off.
    std::shared_ptr<display::DisplayObject> set_model(std::shared_ptr<display::DisplayObject> m);
    ColorChooserAlign get_popupAlign() const { return _popupAlign; }
    ColorChooserAlign set_popupAlign(ColorChooserAlign a);
    bool get_usePopup() const { return _usePopup; }
    // Whether a swatch click opens the pop-up (hand cursor on both while on).
    bool set_usePopup(bool b);

    const std::shared_ptr<InputText>& get_input() const { return _input; }
    const std::shared_ptr<display::Sprite>& get_swatch() const { return _swatch; }
    // The pop-up: a parent only while it is shown.
    const std::shared_ptr<display::Sprite>& get_colorsContainer() const { return _colorsContainer; }

    void addChildren() override;
    void init() override;
    void draw() override;

    // The input's "change": reads the leading hex digits, upper-cases the text,
    // commits and dispatches "change".
    virtual void onChange(display::Event& e);
    // Shows the pop-up when hidden, hides it when shown.
    virtual void displayColors();
    // Places the pop-up on the stage beside the chooser, as popupAlign says.
    void placeColors();
    // Copies the picture into the bitmap colours are read from and shows it in the pop-up.
    std::shared_ptr<display::DisplayObject> drawColors(const std::shared_ptr<display::DisplayObject>& picture);

    void onSwatchClick(display::MouseEvent& e);
    void browseColorChoice(display::MouseEvent& e);
    void backToColorChoice(display::MouseEvent& e);
    void setColorChoice(display::MouseEvent& e);
    void onColorsAddedToStage(display::Event& e);
    void onColorsRemovedFromStage(display::Event& e);
    void onStageClick(display::MouseEvent& e);

    // The default picture: the hue circle left to right, fading to white
    // towards the top and to black towards the bottom, 100 x 100.
    std::shared_ptr<display::DisplayObject> getDefaultModel();
    // A width x height rectangle with a horizontal gradient through `colors`.
    static std::shared_ptr<display::Sprite> getGradientSprite(double width, double height,
                                                              const std::vector<uint32_t>& colors);

    std::string className() const override { return "ColorChooser"; }

protected:
    explicit ColorChooser(int32_t value);
    // The base set-up, then the change handler.
    void build(const Parent& parent, double x, double y, Handler changeHandler);
    // The colour of the picture under the pointer (0 outside it).
    int32_t colorUnderMouse() const;

    std::shared_ptr<display::BitmapData> _colors;
    std::shared_ptr<display::Sprite> _colorsContainer;
    std::vector<uint32_t> _defaultModelColors;
    std::shared_ptr<InputText> _input;
    std::shared_ptr<display::DisplayObject> _model;
    int32_t _oldColorChoice;
    ColorChooserAlign _popupAlign = ColorChooserAlign::BOTTOM;
    std::weak_ptr<display::Stage> _stage;
    std::shared_ptr<display::Sprite> _swatch;
    int32_t _tmpColorChoice;
    bool _usePopup = false;
    int32_t _value;
};

}  // namespace widgets
