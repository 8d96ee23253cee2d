#pragma once
// The running game's one notification window: a small box with a lock icon and
// a short message, placed by the world in the bottom-right corner. It is
// visible exactly while its message is not empty (a new one is visible with no
// text). Its yellow background stays hidden except while flash() runs, which
// plays the alert sound and fades the background to 0.7 three times. Hovering
// it shows a tooltip explaining the lock. It dispatches no events.

#include <memory>
#include <string>

#include "ui/hud/HUDWindow.h"

namespace widgets {
class Label;
}

namespace ui {

class Growl : public hud::HUDWindow {
public:
    static constexpr const char* NO_PERM_ALERT = "/effects/alert/alert.ogg.mp3";
    static constexpr const char* LOCK_ICON = "/assets/icons/lock.png";
    static constexpr const char* TIP = "Don't worry, this game just has public updates disabled";
    static constexpr int32_t COLOR = 0xF8E71C;

    static std::shared_ptr<Growl> create();

    std::shared_ptr<widgets::Label> label;
    // Flashes so far.
    int flashes = 0;

    // Shows the window when the text is not empty, hides it otherwise; sets and centres the text.
    const std::string& set_msg(const std::string& text);
    // Plays the alert sound and flashes the background.
    void flash();
    // Hides the content panel's background; icon and text stay.
    void hideBg();
    // The lock icon (null until it could be found).
    const std::shared_ptr<display::DisplayObject>& get_lockIcon() const { return _lockIcon; }
    // The content panel's background.
    std::shared_ptr<display::DisplayObject> get_background() const;

    std::string className() const override { return "Growl"; }

private:
    Growl();
    void loadLockIcon();

    std::string _msg;
    std::shared_ptr<display::DisplayObject> _lockIcon;
};

}  // namespace ui
