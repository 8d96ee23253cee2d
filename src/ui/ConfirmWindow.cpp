/*
 * Builds a small question window whose two buttons each turn into one event followed by removal
 * from the parent. create() wires the buttons to confirm() and onCancel(), and both end in
 * close(), where isOpen makes sure the removal happens once.
 */
#include "ui/ConfirmWindow.h"

#include "display/Event.h"
#include "display/TextField.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"

namespace ui {

std::shared_ptr<ConfirmWindow> ConfirmWindow::create(const Parent& parent, int32_t x, int32_t y) {
    std::shared_ptr<ConfirmWindow> window(new ConfirmWindow());
    window->build(parent, x, y, -1);
    std::weak_ptr<ConfirmWindow> weak = window;
    auto box = widgets::VBox::create(window, 0, 10);
    window->question = widgets::Label::create(box, 8, 8, "This is permanent. Are you sure?");
    window->question->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    auto buttons = widgets::HBox::create(box);
    // The handlers hold the window weakly: it owns its buttons, so a strong capture would form a
    // cycle and keep it alive.
    window->deleteButton = widgets::PushButton::create(buttons, 0, 0, "Delete", [weak](display::Event& e) {
        if (auto me = weak.lock()) me->confirm(&e);
    });
    window->cancelButton = widgets::PushButton::create(buttons, 0, 0, "Cancel", [weak](display::Event& e) {
        if (auto me = weak.lock()) me->onCancel(&e);
    });
    window->question->setSize(200, 22);
    window->deleteButton->setSize(100, 32);
    window->cancelButton->setSize(100, 32);
    buttons->set_y(8);
    buttons->set_x(buttons->get_y());
    window->set_height(100);
    // Reads the button widths, so it must follow their setSize calls: 100 + 100 + 16 gives 216
    // plus the row's spacing.
    window->set_width(buttons->get_spacing() + window->deleteButton->get_width() + window->cancelButton->get_width() +
                      16);
    window->isOpen = true;
    return window;
}

ConfirmWindow::ConfirmWindow() : PopUp("", 100, 100, false) {}

void ConfirmWindow::confirm(display::Event*) {
    // Keeps the window alive until close() returns, even if a listener drops the last other
    // reference.
    auto me = selfAs<ConfirmWindow>();
    display::Event e(CONFIRM);
    dispatchEvent(e);
    close();
}

void ConfirmWindow::onCancel(display::Event*) {
    auto me = selfAs<ConfirmWindow>();
    display::Event e(CANCEL);
    dispatchEvent(e);
    close();
}

void ConfirmWindow::close(display::Event*) {
    auto parent = get_parent();
    if (!isOpen || !parent) return;
    // Cleared before the removal, so a close() called again from a removal listener returns early.
    isOpen = false;
    parent->removeChild(selfAs<ConfirmWindow>());
}

}  // namespace ui
