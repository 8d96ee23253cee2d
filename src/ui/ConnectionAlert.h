#pragma once
// The message window for a failed request to the back end: "Connection Error."
// in large type, the caller's message, the advice "Please check your connection
// and reload the page." and an "OK" button that removes it. Creating one shows
// it at once on the overlay, centred on the logical stage; each failure makes
// its own alert, so several may stack, and each "OK" removes only its own. It
// dispatches no events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/hud/HUDWindow.h"
#include "util/Log.h"

namespace widgets {
class Label;
class VBox;
}

namespace ui {

class CustomButton;

class ConnectionAlert : public hud::HUDWindow {
public:
    static constexpr const char* TITLE_TEXT = "Connection Error.";
    static constexpr const char* ADVICE_TEXT = "Please check your connection and reload the page.";

    // Builds the alert on MainState::overlay (on nothing when there is no overlay) and logs its message.
    // A failure that is not the connection's (a damaged packaged file) gives its own title and advice.
    static std::shared_ptr<ConnectionAlert> create(const std::string& message, const std::string& title = TITLE_TEXT,
                                                   const std::string& advice = ADVICE_TEXT);

    // The click of "OK": out of its parent.
    void onCancel(display::Event* event = nullptr);
    void close(display::Event* event = nullptr);

    const std::string& get_message() const { return _message; }
    const std::shared_ptr<CustomButton>& get_okButton() const { return _ok; }
    const std::shared_ptr<widgets::VBox>& get_box() const { return _box; }

    // For code below the interface (the asset loader lives in the application
    // library): opens an alert through the opener the world installs, or, with
    // none installed, logs and records the message.
    static void show(const std::string& message) {
        if (auto& open = opener()) {
            open(message);
            return;
        }
        LOG("Connection Error. ", message);
        shown().push_back(message);
    }
    static std::function<void(const std::string&)>& opener() {
        static std::function<void(const std::string&)> open;
        return open;
    }

    // Messages of every alert opened (or, without an opener, asked for) in this run, oldest first.
    static std::vector<std::string>& shown() {
        static std::vector<std::string> list;
        return list;
    }

    std::string className() const override { return "ConnectionAlert"; }

private:
    explicit ConnectionAlert(const std::string& message);

    std::string _message;
    std::shared_ptr<widgets::VBox> _box;
    std::shared_ptr<CustomButton> _ok;
};

}  // namespace ui
