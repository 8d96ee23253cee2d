#pragma once
// The Alert node: a small window over the game with a header, a message and
// one button. "show" opens it for the object that sent the signal (further
// "show"s wait until it closes); the button, or "hide", closes it and sends
// "click" for that object with the value that opened it; so do Enter and
// Space while it is open, for a player without a mouse. The game keeps
// running while the window is open. A reset closes it without a "click".
//
// A window rebuilt while it is open (its class's HUD was taken off the level
// and put back) is shown again, so the game can still be answered.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "logic/hud/UINode.h"

namespace display {
class KeyboardEvent;
class Stage;
}  // namespace display
namespace widgets {
class Label;
class VBox;
}  // namespace widgets
namespace ui::hud {
class HUDButton;
class HUDWindow;
}  // namespace ui::hud

namespace logic::hud {

class Alert : public UINode {
public:
    using UINode::UINode;
    static constexpr const char* PATH = "logic.hud.Alert";
    static std::shared_ptr<Alert> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The object for which the window is open; none while it is closed.
    std::weak_ptr<core::Entity> triggerEntity;
    bool open = false;
    // The value of the signal that opened it.
    double triggerValue = 0;

    const std::optional<std::string>& get_header() const { return headerText; }
    const std::optional<std::string>& set_header(const std::optional<std::string>& t);
    const std::optional<std::string>& get_message() const { return messageText; }
    const std::optional<std::string>& set_message(const std::optional<std::string>& t);
    const std::optional<std::string>& get_buttonLabel() const { return okText; }
    const std::optional<std::string>& set_buttonLabel(const std::optional<std::string>& t);
    int32_t get_bgColor() const { return _bgColor; }
    int32_t set_bgColor(int32_t c);
    int32_t get_btnColor() const { return _btnColor; }
    int32_t set_btnColor(int32_t c);
    int32_t get_textColor() const { return _textColor; }
    int32_t set_textColor(int32_t c);

    std::shared_ptr<ui::hud::HUDWindow> window() const;
    const std::shared_ptr<widgets::Label>& headerLabel() const { return _header; }
    const std::shared_ptr<widgets::Label>& messageLabel() const { return _message; }
    const std::shared_ptr<ui::hud::HUDButton>& button() const { return ok; }

    // Sizes the window to its content and centres it in the view.
    void align();
    void close(display::Event* event = nullptr) override;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void createComponent() override;
    void destroyComponent() override;

private:
    // Enter or Space answers the open window.
    void keyDown(display::KeyboardEvent& event);
    void listenToKeys(bool on);

    std::weak_ptr<display::Stage> _keyStage;
    std::optional<std::string> headerText = std::string("Title Message");
    std::optional<std::string> messageText = std::string("Body Message");
    std::optional<std::string> okText = std::string("Button Message");
    int32_t _bgColor = 0x202020;
    int32_t _btnColor = 0x666666;
    int32_t _textColor = 0xCCCCCC;
    std::shared_ptr<widgets::Label> _header;
    std::shared_ptr<widgets::Label> _message;
    std::shared_ptr<ui::hud::HUDButton> ok;
    std::shared_ptr<widgets::VBox> _box;

    void colourTexts();
};

}  // namespace logic::hud
