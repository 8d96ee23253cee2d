#pragma once
// Tooltips for any display object: one static call (addTip) registers a
// message; resting the pointer on the object for SHOW_DELAY ms then shows one
// shared speech bubble above it (or to its right), with an optional help
// button when the tip names a help snippet. Everything is static: one text
// field, one bubble sprite (`tip`, which the shell puts on MainState::overlay) and
// one help button serve every registered object, so only one tip shows at a
// time.
//
// States: idle -> pending (rollOver; showTimer runs, mouseMove restarts it) ->
// shown (timer fired). rollOut or click hides at once, or after HIDE_DELAY ms
// for a tip with a help button, during which entering the bubble keeps it.
//
// The registry holds its objects weakly: a gone object's record is dropped.
// clearTips() drops the records not marked keep and cancels a pending or shown
// tip whose record it dropped; cleanup() cancels both timers and hides the tip
// (the owner's teardown, and between tests).

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/TipPos.h"

namespace display {
class BitmapData;
class DisplayObject;
class Event;
class Sprite;
class TextField;
class Timer;
}  // namespace display
namespace util {
class AssetLoader;
}

namespace ui {

class IconButton;

struct TipDef {
    std::string message;
    TipPos position = TipPos::Center;
    bool keep = false;
    std::optional<std::string> snippet;
};

class ToolTip {
public:
    static constexpr int SHOW_DELAY = 500;
    static constexpr int HIDE_DELAY = 500;
    static constexpr int TEXT_WIDTH = 150;
    static constexpr int TEXT_PADDING = 20;
    static constexpr int TEXT_TOP_PAD = 8;
    static constexpr int POINTER_SIZE = 10;
    static constexpr int BG_RADIUS = 8;
    static constexpr int ICON_SIZE = 32;
    static constexpr int BTN_W = 24;
    static constexpr int BTN_H = 24;
    static constexpr int BTN_LEFT_PAD = 5;
    static constexpr const char* HELP_ICON = "/assets/icons/behaviors/help_icon_white.png";

    using Object = std::shared_ptr<display::DisplayObject>;

    // Registers (or replaces) the object's tip and listens to its rollOver,
    // rollOut and click. The first registration starts loading the help icon.
    static void addTip(const Object& object, const std::string& message, std::optional<TipPos> position = std::nullopt,
                       std::optional<bool> keep = std::nullopt, std::optional<std::string> snippet = std::nullopt);
    static void clearTips();
    // Removes the object's rollOver and rollOut listeners (not click); the registry is untouched.
    static void removeListeners(const Object& object);
    // One log line per record, then the count.
    static void dumpTips();
    // The help button's click: closes the tip and, with a host page, asks it for the snippet.
    static void help(display::Event* event = nullptr);

    static void showTip(display::Event& event);
    static void hideTip(display::Event& event);
    static void hideTipNow(display::Event* event = nullptr);
    static void displayTip(display::Event& event);
    static void resetShowTimer(display::Event& event);
    static void onTipRollOver(display::Event& event);
    static void onTipRollOut(display::Event& event);
    static void writeIcons(display::Event& event);
    // Builds and places the bubble for the object (hidden until the show timer fires).
    static void configureTip(const Object& object);

    // The bubble sprite (created on first use).
    static const std::shared_ptr<display::Sprite>& get_tip();
    static std::shared_ptr<display::TextField> get_textField() { return tf; }
    static std::shared_ptr<IconButton> get_helpButton() { return helpButton; }
    static Object get_activeObj() { return activeObj.lock(); }
    static std::optional<TipDef> find(const Object& object);
    static size_t count();
    // The left edge of the last bubble drawn, in the tip sprite's coordinates.
    static double get_bubbleX() { return bubbleX; }
    static double get_bubbleWidth() { return bubbleW; }

    // Cancels both timers and hides the tip; the registry stays.
    static void cleanup();
    // Forgets everything, the registry and the shared pieces too (between tests).
    static void resetStatics();

private:
    using Registry = std::map<std::weak_ptr<display::DisplayObject>, TipDef, std::owner_less<>>;
    static void prune();
    static std::shared_ptr<display::Timer> makeTimer(const std::string& key, void (*fire)(display::Event&));

    static Registry tipMap;
    static std::weak_ptr<display::DisplayObject> activeObj;
    static std::shared_ptr<display::TextField> tf;
    static std::shared_ptr<IconButton> helpButton;
    static std::shared_ptr<util::AssetLoader> loader;
    static std::shared_ptr<display::BitmapData> helpIcon;
    static std::shared_ptr<display::Sprite> tip;
    static std::shared_ptr<display::Timer> showTimer;
    static std::shared_ptr<display::Timer> hideTimer;
    static double bubbleX;
    static double bubbleW;
};

}  // namespace ui
