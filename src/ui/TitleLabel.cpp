/*
 * Creates a label through the kit label's own constructor and child setup, so changes made to the
 * kit label carry over here.
 */
#include "ui/TitleLabel.h"

namespace ui {

std::shared_ptr<TitleLabel> TitleLabel::create(const Parent& parent, double x, double y, const std::string& text) {
    std::shared_ptr<TitleLabel> label(new TitleLabel(text));
    label->construct(parent, x, y);
    return label;
}

TitleLabel::TitleLabel(const std::string& text) : widgets::Label(text, -1, false) {}

void TitleLabel::addChildren() { widgets::Label::addChildren(); }

}  // namespace ui
