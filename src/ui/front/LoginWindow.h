#pragma once
// A small login form in a kit window: "Username" and "Password" (masked)
// fields and a "Log In" button without a handler. No screen opens it; the
// sign-in the program uses is AuthScreen's. It has no behaviour beyond its
// layout.

#include <memory>

#include "widgets/WindowComponent.h"

namespace widgets {
class InputText;
class PushButton;
class VBox;
}  // namespace widgets

namespace ui {

class LoginWindow : public widgets::WindowComponent {
public:
    static std::shared_ptr<LoginWindow> create(const Parent& parent, double x, double y);

    std::shared_ptr<widgets::VBox> vBox;
    std::shared_ptr<widgets::InputText> user;
    std::shared_ptr<widgets::InputText> pass;
    std::shared_ptr<widgets::PushButton> submit;

    std::string className() const override { return "LoginWindow"; }

private:
    LoginWindow();
    void populate();
};

}  // namespace ui
