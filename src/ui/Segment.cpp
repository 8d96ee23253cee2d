/*
 * Builds the sprite first, because the label is created inside it and then drawn immediately.
 */
#include "ui/Segment.h"

#include "display/Sprite.h"
#include "widgets/Label.h"

namespace ui {

Segment::Segment(const std::string& text) : sprite(std::make_shared<display::Sprite>()) {
    label = widgets::Label::create(sprite, 22, 18, text);
    label->set_autoSize(true);
    label->draw();
}

}  // namespace ui
