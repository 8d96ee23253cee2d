#pragma once
// "This is permanent. Are you sure?" with "Delete" and "Cancel": a pop-up that
// asks before something is deleted for good and answers with a plain "confirm"
// or "cancel" event from itself, then closes. Callers create it on the overlay,
// listen for "confirm" and aim it at the button they were clicked with
// (targetObject). It closes once: later close() calls do nothing, so a caller
// may close its previous window before opening the next. Its close neither
// moves keyboard focus nor touches the editor's bookkeeping.

#include <cstdint>
#include <memory>

#include "ui/PopUp.h"

namespace widgets {
class PushButton;
class Label;
}  // namespace widgets

namespace ui {

class ConfirmWindow : public PopUp {
public:
    static constexpr const char* CONFIRM = "confirm";
    static constexpr const char* CANCEL = "cancel";

    static std::shared_ptr<ConfirmWindow> create(const Parent& parent, int32_t x, int32_t y);

    // True from the end of construction until the first close.
    bool isOpen = false;

    // Dispatches "confirm", then closes.
    void confirm(display::Event* event = nullptr);
    // Dispatches "cancel", then closes.
    void onCancel(display::Event* event = nullptr);
    void close(display::Event* event = nullptr) override;

    std::shared_ptr<widgets::PushButton> deleteButton;
    std::shared_ptr<widgets::PushButton> cancelButton;
    std::shared_ptr<widgets::Label> question;

    std::string className() const override { return "ConfirmWindow"; }

private:
    ConfirmWindow();
};

}  // namespace ui
