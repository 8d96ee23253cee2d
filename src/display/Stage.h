#pragma once
// The root of the display list: size, colour, frame rate, quality, display state,
// keyboard focus and pointer/keyboard/touch dispatch. The window layer (or a test)
// feeds input through the handle* calls and drives frames with enterFrame() and
// render(); nothing here reads a clock or sleeps.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "display/DisplayObjectContainer.h"
#include "display/FrameDamage.h"

namespace display {

class Renderer;
class Surface;
class Sprite;

namespace StageQuality {
constexpr const char* LOW = "low";
constexpr const char* MEDIUM = "medium";
constexpr const char* HIGH = "high";
constexpr const char* BEST = "best";
}  // namespace StageQuality

namespace StageDisplayState {
constexpr const char* NORMAL = "normal";
constexpr const char* FULL_SCREEN = "fullScreen";
constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";
}  // namespace StageDisplayState

class Stage : public DisplayObjectContainer {
public:
    // Use create(): the stage must be shared-owned.
    Stage(int width, int height, uint32_t color = 0xFFFFFF);
    static std::shared_ptr<Stage> create(int width, int height, uint32_t color = 0xFFFFFF);
    ~Stage() override;

    int get_stageWidth() const { return _width; }
    int get_stageHeight() const { return _height; }
    // Changes the size and dispatches "resize" when it differs.
    void setSize(int width, int height);
    uint32_t get_color() const { return _color; }
    void set_color(uint32_t rgb) { _color = rgb & 0xFFFFFF; }
    double get_frameRate() const { return _frameRate; }
    void set_frameRate(double fps);
    const std::string& get_quality() const { return _quality; }
    void set_quality(const std::string& q) { _quality = q; }
    const std::string& get_align() const { return _align; }
    void set_align(const std::string& a) { _align = a; }
    const std::string& get_scaleMode() const { return _scaleMode; }
    void set_scaleMode(const std::string& m) { _scaleMode = m; }
    bool get_stageFocusRect() const { return _stageFocusRect; }
    void set_stageFocusRect(bool v) { _stageFocusRect = v; }
    double get_contentsScaleFactor() const { return _contentsScale; }
    void set_contentsScaleFactor(double s) { _contentsScale = s; }
    bool get_allowsFullScreen() const { return _allowsFullScreen; }
    bool get_allowsFullScreenInteractive() const { return _allowsFullScreen; }
    void set_allowsFullScreen(bool v) { _allowsFullScreen = v; }

    // "normal", "fullScreen" or "fullScreenInteractive". Asks the platform to switch;
    // on a change dispatches "fullScreen" (FullScreenEvent) then "resize".
    const std::string& get_displayState() const { return _displayState; }
    void set_displayState(const std::string& state);

    // Keyboard focus (nullptr = the stage itself gets keys).
    std::shared_ptr<InteractiveObject> get_focus() const { return _focus.lock(); }
    void set_focus(const std::shared_ptr<InteractiveObject>& obj);

    double stageMouseX() const { return _mouseX; }
    double stageMouseY() const { return _mouseY; }
    bool isMouseDown() const { return _buttonDown; }

    // Called for errors thrown by listeners during input and frame dispatch; the
    // default logs them.
    std::function<void(const std::exception&)> uncaughtErrorHandler;

    // --- input (window layer / tests) ---
    // button: 0 left, 1 middle, 2 right.
    void handleMouseMove(double x, double y);
    void handleMouseDown(double x, double y, int button = 0);
    void handleMouseUp(double x, double y, int button = 0);
    // delta > 0 = up.
    void handleMouseWheel(int delta);
    // The pointer left the window.
    void handleMouseLeave();
    void handleKeyDown(uint32_t keyCode, uint32_t charCode, bool repeat = false, uint32_t keyLocation = 0);
    void handleKeyUp(uint32_t keyCode, uint32_t charCode, uint32_t keyLocation = 0);
    void setModifiers(bool ctrl, bool alt, bool shift);
    // Whether Shift is held, as the last key or modifier report said.
    bool get_shiftKey() const { return _shift; }
    // Typed text for the focused object ("textInput", TextEvent).
    void handleTextInput(const std::string& text);
    void handleTouchBegin(int id, double x, double y);
    void handleTouchMove(int id, double x, double y);
    void handleTouchEnd(int id, double x, double y);

    // --- frames ---
    // Fires due timers, then broadcasts "enterFrame", then "exitFrame".
    void enterFrame(int64_t nowMs);
    // Composites the display list into `frame` (resized by the caller to the
    // stage). When nothing drawn has changed since the last call with the same
    // frame, the frame already shows it: nothing is drawn and the result is
    // false (no need to present it again). Otherwise only the regions where
    // something changed are drawn again (the whole frame when that is most of it).
    bool render(Surface& frame);
    // The regions of the frame the last render() that returned true drew.
    std::span<const PixelRect> damagedRegions() const { return _damage.regions(); }
    // The next render() draws the whole frame whatever changed.
    void invalidate() { _redrawAll = true; }
    // Whether the pointer is over something that shows the hand cursor.
    bool wantsHandCursor() const;

    // The object under a stage point that would receive pointer input (the stage
    // when nothing else), honouring visible, mouseEnabled and mouseChildren.
    std::shared_ptr<InteractiveObject> inputTargetAt(double x, double y);

    // Dragging (used by Sprite::startDrag/stopDrag).
    void beginDrag(const std::shared_ptr<Sprite>& sprite, bool lockCenter, std::optional<Rectangle> bounds);
    void endDrag(const Sprite* sprite);

    std::string className() const override { return "Stage"; }
    Rectangle localBounds() const override;

private:
    template <class F>
    void guarded(F&& f);
    void dispatchMouse(const std::shared_ptr<InteractiveObject>& target, const std::string& type, int delta = 0,
                       const std::shared_ptr<InteractiveObject>& related = nullptr);
    void updateHover(const std::shared_ptr<InteractiveObject>& target);
    // What lies under the pointer now, remembered with the pointer's place and
    // the hit layout count so that a frame where neither moved need not ask again.
    std::shared_ptr<InteractiveObject> pointerTarget();
    void updateDrag();
    std::shared_ptr<InteractiveObject> keyTarget() const;

    int _width, _height;
    uint32_t _color;
    double _frameRate = 60;
    std::string _quality = StageQuality::HIGH;
    std::string _align;
    std::string _scaleMode = "noScale";
    std::string _displayState = StageDisplayState::NORMAL;
    bool _stageFocusRect = true;
    bool _allowsFullScreen = true;
    double _contentsScale = 1;
    std::weak_ptr<InteractiveObject> _focus;

    double _mouseX = 0, _mouseY = 0;
    bool _ctrl = false, _alt = false, _shift = false;
    bool _buttonDown = false;
    bool _pointerInside = false;
    std::weak_ptr<InteractiveObject> _pressTarget[3];
    std::weak_ptr<InteractiveObject> _hover;
    // What the pointer rolled over, nearest first, as it stood then: a hovered
    // object taken off the list no longer leads to the ancestors it came in through.
    std::vector<std::weak_ptr<DisplayObject>> _hoverChain;
    struct PointerTest {
        bool valid = false;
        double x = 0, y = 0;
        uint64_t layout = 0;
    } _pointerTest;
    std::map<int, std::weak_ptr<InteractiveObject>> _touchHover;
    std::map<int, std::weak_ptr<InteractiveObject>> _touchPress;
    std::optional<int> _primaryTouch;

    std::unique_ptr<Renderer> _renderer;  // kept from frame to frame with its buffers
    uint64_t _drawnHash = 0, _frameKey = 0;
    bool _redrawAll = true;
    FrameDamage _damage;

    std::weak_ptr<Sprite> _dragSprite;
    Point _dragOffset;
    std::optional<Rectangle> _dragBounds;
};

}  // namespace display
