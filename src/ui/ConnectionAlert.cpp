/*
 * Builds an error window on the overlay, records its message in the shared shown() list and
 * removes the window when its button is clicked. The click runs through onCancel() to close(),
 * which leaves the recorded message in place.
 */
#include "ui/ConnectionAlert.h"

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "display/Event.h"
#include "ui/CustomButton.h"
#include "util/Log.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace ui {

std::shared_ptr<ConnectionAlert> ConnectionAlert::create(const std::string& message, const std::string& titleText,
                                                         const std::string& advice) {
    LOG(titleText, " ", message);
    // show() skips its own recording when an opener is installed, so an opener that calls create()
    // lists the message once.
    shown().push_back(message);
    std::shared_ptr<ConnectionAlert> alert(new ConnectionAlert(message));
    alert->build(MainState::overlay, 0, 0, DEFAULT_COLOR);
    alert->setSize(360, 180);
    std::weak_ptr<ConnectionAlert> weak = alert;
    alert->_box = widgets::VBox::create(alert);
    alert->_box->set_spacing(20);
    auto title = widgets::Label::create(alert->_box, 0, 0, titleText);
    title->set_scaleX(2);
    title->set_scaleY(2);
    // A nested box with no spacing keeps message and advice together, while the outer box
    // separates title, text and button by 20.
    auto lines = widgets::VBox::create(alert->_box);
    lines->set_spacing(0);
    widgets::Label::create(lines, 0, 0, message)->setSize(400, 32);
    widgets::Label::create(lines, 0, 0, advice)->setSize(400, 32);
    alert->_ok = CustomButton::create(alert->_box, 0, 10, "OK", [weak](display::Event& e) {
        if (auto me = weak.lock()) me->onCancel(&e);
    }, 160, 32);
    alert->_box->move(16, 16);
    // Needs the size set above: a width of 360 puts the left edge 180 left of the middle of
    // BuilderState::WIDTH.
    alert->set_x(BuilderState::WIDTH * 0.5 - alert->get_width() * 0.5);
    alert->set_y(BuilderState::HEIGHT * 0.5 - alert->get_height() * 0.5);
    alert->_ok->set_x(90);
    return alert;
}

ConnectionAlert::ConnectionAlert(const std::string& message) : HUDWindow(""), _message(message) {}

void ConnectionAlert::onCancel(display::Event* event) { close(event); }

void ConnectionAlert::close(display::Event*) {
    if (auto parent = get_parent()) parent->removeChild(selfAs<ConnectionAlert>());
}

}  // namespace ui
