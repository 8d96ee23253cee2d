/*
 * Builds a fixed 200 x 200 form: create constructs the window, fills a vertical box with two
 * labelled fields and a button, and then sets the size.
 */
#include "ui/front/LoginWindow.h"

#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/VBox.h"

namespace ui {

LoginWindow::LoginWindow() : WindowComponent(std::string("Configuration"), 10, 10) {}

std::shared_ptr<LoginWindow> LoginWindow::create(const Parent& parent, double x, double y) {
    std::shared_ptr<LoginWindow> window(new LoginWindow());
    window->construct(parent, x, y);
    window->populate();
    window->set_width(200);
    window->set_height(200);
    return window;
}

// The window must already be owned by a shared_ptr, because the box takes it as parent. Children
// stack in the order they are created.
void LoginWindow::populate() {
    vBox = widgets::VBox::create(selfAs<LoginWindow>());
    widgets::Label::create(vBox, 0, 0, "Username");
    user = widgets::InputText::create(vBox);
    user->setSize(100, 22);
    widgets::Label::create(vBox, 0, 0, "Password");
    pass = widgets::InputText::create(vBox);
    pass->setSize(100, 22);
    pass->set_password(true);
    submit = widgets::PushButton::create(vBox, 0, 0, "Log In");
}

}  // namespace ui
