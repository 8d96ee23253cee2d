#pragma once
// The in-game interface's button: a rounded face of one colour (0x333333,
// corner ellipses of `radius`) that sizes itself to its caption: caption width
// + 20 wide at every draw, at least 40 after adjustSize(). It has no roll-over
// highlight and no pressed look; a click calls the handler given to create().
// The caption is a bitmap-font label that sizes itself to its text.

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/PushButton.h"

namespace ui::hud {

class HUDButton : public widgets::PushButton {
public:
    static std::shared_ptr<HUDButton> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                             const std::string& label = "", Handler clickHandler = nullptr);

    // Width and height of the corner ellipses.
    int32_t radius = 8;

    // Stores the face colour and draws at once.
    uint32_t set_color(uint32_t color);
    uint32_t get_color() const { return _color; }
    // Sizes the button to its caption, at least 40 wide; draws at once.
    void adjustSize();
    const std::shared_ptr<display::Sprite>& get_face() const { return _back; }

    void addChildren() override;
    void draw() override;
    void drawFace() override {}
    void onMouseOver(display::MouseEvent& e) override;
    void onMouseOut(display::MouseEvent& e) override;

    std::string className() const override { return "HUDButton"; }

protected:
    explicit HUDButton(const std::string& label);

    uint32_t _color = 0x333333;

private:
    void paintFace(uint32_t color);
};

}  // namespace ui::hud
