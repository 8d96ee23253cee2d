/*
 * Turns pointer, key, touch and frame calls into events on the display list, and redraws that list
 * when its hash changes. Mouse moves store the position that dragging, hover and dispatchMouse
 * read; inputTargetAt then picks who receives the event. Listeners run inside guarded(), so a
 * std::exception from one is reported and the steps after that call still run. Targets remembered
 * between calls are weak pointers, so they keep no object alive and must be locked before use.
 * enterFrame() runs timers and frame events before it tests hover again, and render() is a
 * separate call that draws whatever state they left.
 */
#include "display/Stage.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "display/FocusEvent.h"
#include "display/FullScreenEvent.h"
#include "display/HitLayout.h"
#include "display/KeyboardEvent.h"
#include "display/MouseEvent.h"
#include "display/PlatformServices.h"
#include "display/RenderHash.h"
#include "display/Renderer.h"
#include "display/Sprite.h"
#include "display/Surface.h"
#include "display/TextEvent.h"
#include "display/Timer.h"
#include "display/TouchEvent.h"
#include "util/Log.h"

namespace display {

namespace {
const char* downType(int button) {
    return button == 2 ? MouseEvent::RIGHT_MOUSE_DOWN : button == 1 ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MOUSE_DOWN;
}
const char* upType(int button) {
    return button == 2 ? MouseEvent::RIGHT_MOUSE_UP : button == 1 ? MouseEvent::MIDDLE_MOUSE_UP : MouseEvent::MOUSE_UP;
}
const char* clickType(int button) {
    return button == 2 ? MouseEvent::RIGHT_CLICK : button == 1 ? MouseEvent::MIDDLE_CLICK : MouseEvent::CLICK;
}

// The object and its ancestors, nearest first.
std::vector<std::shared_ptr<DisplayObject>> chainOf(const std::shared_ptr<DisplayObject>& obj) {
    // A null object gives an empty chain; the hover code relies on this when the pointer or a
    // touch comes from nowhere or goes nowhere.
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (std::shared_ptr<DisplayObject> o = obj; o; o = o->get_parent()) chain.push_back(o);
    return chain;
}

bool inChain(const std::vector<std::shared_ptr<DisplayObject>>& chain, const DisplayObject* o) {
    return std::any_of(chain.begin(), chain.end(), [o](auto& c) { return c.get() == o; });
}
}  // namespace

// Negative sizes become 0, and the colour keeps its low 24 bits: 0xFF112233 is stored as 0x112233.
// render() adds the opaque alpha itself.
Stage::Stage(int width, int height, uint32_t color)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _color(color & 0xFFFFFF) {}

std::shared_ptr<Stage> Stage::create(int width, int height, uint32_t color) {
    auto s = std::make_shared<Stage>(width, height, color);
    // The stage is its own stage. This needs a shared_ptr to it, which does not exist until the
    // constructor has returned.
    s->set_stage(s);
    return s;
}

Stage::~Stage() = default;

template <class F>
void Stage::guarded(F&& f) {
    // An exception ends the whole of f, so steps that must survive each other's errors need
    // separate guarded() calls. Types not derived from std::exception pass through to the caller.
    try {
        f();
    } catch (const std::exception& e) {
        if (uncaughtErrorHandler) uncaughtErrorHandler(e);
        else LOG("ERROR - uncaught error: ", e.what());
    }
}

void Stage::setSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    guarded([&] {
        Event e(Event::RESIZE);
        dispatchEvent(e);
    });
}

void Stage::set_frameRate(double fps) {
    // NaN, infinite, zero and negative rates leave the old rate in place; the rest are clamped, so
    // 5000 becomes 1000.
    if (std::isfinite(fps) && fps > 0) _frameRate = std::clamp(fps, 0.01, 1000.0);
}

void Stage::set_displayState(const std::string& state) {
    bool wantFull = state == StageDisplayState::FULL_SCREEN || state == StageDisplayState::FULL_SCREEN_INTERACTIVE;
    bool wasFull = _displayState != StageDisplayState::NORMAL;
    // The platform's answer decides the stored state, not the request: asking for full screen and
    // getting false stores "normal".
    bool isFull = PlatformServices::current().setFullScreen(wantFull);
    _displayState = isFull ? state : StageDisplayState::NORMAL;
    // Going from one full-screen mode to the other updates the stored state but sends no events,
    // because isFull has not changed.
    if (isFull == wasFull) return;
    guarded([&] {
        FullScreenEvent fs(FullScreenEvent::FULL_SCREEN, false, false, isFull,
                           _displayState == StageDisplayState::FULL_SCREEN_INTERACTIVE);
        dispatchEvent(fs);
        Event resize(Event::RESIZE);
        dispatchEvent(resize);
    });
}

void Stage::set_focus(const std::shared_ptr<InteractiveObject>& obj) {
    auto old = _focus.lock();
    if (old == obj) return;
    // Stored before the events go out, so listeners that read the focus already see the new
    // holder.
    _focus = obj;
    guarded([&] {
        if (old) {
            FocusEvent out(FocusEvent::FOCUS_OUT, true, false, obj);
            old->dispatchEvent(out);
        }
        // A FOCUS_OUT listener may have moved the focus again. In that case obj no longer holds it
        // and must not be told that it does.
        if (obj && _focus.lock() == obj) {
            FocusEvent in(FocusEvent::FOCUS_IN, true, false, old);
            obj->dispatchEvent(in);
        }
    });
}

Rectangle Stage::localBounds() const { return DisplayObjectContainer::localBounds(); }

std::shared_ptr<InteractiveObject> Stage::inputTargetAt(double x, double y) {
    auto me = std::static_pointer_cast<Stage>(self());
    std::shared_ptr<DisplayObject> deepest;
    auto& kids = children();
    // Goes from the last child to the first and stops at the first hit. The index is checked on
    // each pass so that a list that got shorter during a hit test is not read past its end.
    for (size_t i = kids.size(); i-- > 0 && !deepest;) {
        if (i >= kids.size() || kids[i]->isMask()) continue;
        deepest = kids[i]->hitTestDeepest(x, y, Matrix());
    }
    if (!deepest) return me;
    auto chain = chainOf(deepest);
    std::shared_ptr<DisplayObject> start = deepest;
    // A container that keeps its children from the mouse takes hits on them (the outermost one wins).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The hit object's own flag is not asked, since it governs only what lies below it. With
        // stage > A > B > C, C hit and mouseChildren off on both A and B, the walk comes down from
        // the stage and settles on A.
        if (it->get() == deepest.get()) break;
        auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(*it);
        if (c && !c->get_mouseChildren()) {
            start = c;
            break;
        }
    }
    // An object with the mouse disabled passes the hit up to its ancestors, not to siblings lying
    // under it. If no ancestor accepts, the stage does.
    for (auto o = start; o; o = o->get_parent()) {
        auto io = std::dynamic_pointer_cast<InteractiveObject>(o);
        if (io && io->get_mouseEnabled()) return io;
    }
    return me;
}

void Stage::dispatchMouse(const std::shared_ptr<InteractiveObject>& target, const std::string& type, int delta,
                          const std::shared_ptr<InteractiveObject>& related) {
    if (!target) return;
    // Roll events do not bubble because updateHover sends them to each entered or left object
    // itself; bubbling would reach the ancestors again.
    bool bubbles = type != MouseEvent::ROLL_OVER && type != MouseEvent::ROLL_OUT;
    MouseEvent e(type, bubbles);
    e.stageX = _mouseX;
    e.stageY = _mouseY;
    e.ctrlKey = _ctrl;
    e.altKey = _alt;
    e.shiftKey = _shift;
    e.buttonDown = _buttonDown;
    e.delta = delta;
    e.relatedObject = related;
    Point local = target->globalToLocal({_mouseX, _mouseY});
    e.localX = local.x;
    e.localY = local.y;
    guarded([&] { target->dispatchEvent(e); });
}

void Stage::updateHover(const std::shared_ptr<InteractiveObject>& target) {
    auto old = _hover.lock();
    if (old == target) return;
    // _hover and _hoverChain are both replaced before the first dispatch, so a listener that
    // triggers another hover update compares against the new state. The local chains hold strong
    // references that keep the objects alive meanwhile.
    _hover = target;
    std::vector<std::shared_ptr<DisplayObject>> oldChain;
    for (auto& w : _hoverChain)
        if (auto o = w.lock()) oldChain.push_back(std::move(o));
    auto newChain = chainOf(target);
    _hoverChain.assign(newChain.begin(), newChain.end());
    if (old) dispatchMouse(old, MouseEvent::MOUSE_OUT, 0, target);
    for (auto& o : oldChain) {
        // Objects in both chains were not left. Moving from B to C, both children of A, sends
        // MOUSE_OUT and ROLL_OUT to B, then MOUSE_OVER and ROLL_OVER to C, while A gets no roll
        // event.
        if (inChain(newChain, o.get())) break;
        if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o)) dispatchMouse(io, MouseEvent::ROLL_OUT, 0, target);
    }
    if (target) {
        dispatchMouse(target, MouseEvent::MOUSE_OVER, 0, old);
        std::vector<std::shared_ptr<InteractiveObject>> entered;
        for (auto& o : newChain) {
            if (inChain(oldChain, o.get())) break;
            if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o)) entered.push_back(io);
        }
        // Entered objects were collected nearest first; the reverse walk tells an outer container
        // before what is inside it.
        for (auto it = entered.rbegin(); it != entered.rend(); ++it) dispatchMouse(*it, MouseEvent::ROLL_OVER, 0, old);
    }
}

bool Stage::wantsHandCursor() const {
    for (std::shared_ptr<DisplayObject> o = _hover.lock(); o; o = o->get_parent()) {
        auto io = std::dynamic_pointer_cast<InteractiveObject>(o);
        if (io && io->showsHandCursor()) return true;
    }
    return false;
}

void Stage::beginDrag(const std::shared_ptr<Sprite>& sprite, bool lockCenter, std::optional<Rectangle> bounds) {
    _dragSprite = sprite;
    if (bounds) {
        Rectangle b = *bounds;
        // Turns negative sizes into a positive rectangle: x 100 with width -30 becomes x 70 with
        // width 30. std::clamp in updateDrag needs the low bound not to exceed the high one.
        double l = std::min(b.x, b.x + b.width), t = std::min(b.y, b.y + b.height);
        b = Rectangle(l, t, std::fabs(b.width), std::fabs(b.height));
        _dragBounds = b;
    } else {
        _dragBounds.reset();
    }
    _dragOffset = {0, 0};
    if (!lockCenter) {
        Point p = {_mouseX, _mouseY};
        if (auto parent = sprite->get_parent()) p = parent->globalToLocal(p);
        // The offset is kept in the parent's coordinates, like x and y. A sprite at 50 grabbed at
        // 42 gets offset 8, so a pointer at 60 puts it at 68. With lockCenter the offset stays 0
        // and the sprite's origin sits on the pointer.
        _dragOffset = {sprite->get_x() - p.x, sprite->get_y() - p.y};
    }
    // Applies the bounds and the centre lock at once instead of waiting for the next mouse move.
    updateDrag();
}

void Stage::endDrag(const Sprite* sprite) {
    if (_dragSprite.lock().get() == sprite) _dragSprite.reset();
}

// Runs when a drag begins and on mouse moves, not on each frame. The pointer is converted through
// the current parent every time, so a parent that moved or changed is taken into account at the
// next move.
void Stage::updateDrag() {
    auto s = _dragSprite.lock();
    if (!s) return;
    Point p = {_mouseX, _mouseY};
    if (auto parent = s->get_parent()) p = parent->globalToLocal(p);
    double nx = p.x + _dragOffset.x, ny = p.y + _dragOffset.y;
    if (_dragBounds) {
        nx = std::clamp(nx, _dragBounds->x, _dragBounds->x + _dragBounds->width);
        ny = std::clamp(ny, _dragBounds->y, _dragBounds->y + _dragBounds->height);
    }
    s->set_x(nx);
    s->set_y(ny);
}

std::shared_ptr<InteractiveObject> Stage::pointerTarget() {
    // The layout count is read before the hit test. If the layout changes during or after the
    // test, the counts differ and enterFrame() tests again.
    _pointerTest = {true, _mouseX, _mouseY, HitLayout::serial};
    return inputTargetAt(_mouseX, _mouseY);
}

void Stage::handleMouseMove(double x, double y) {
    _mouseX = x;
    _mouseY = y;
    _pointerInside = true;
    // The dragged sprite must move before the target is looked up, so that the hit test sees it in
    // its new place.
    updateDrag();
    auto target = pointerTarget();
    updateHover(target);
    dispatchMouse(target, MouseEvent::MOUSE_MOVE);
}

void Stage::handleMouseDown(double x, double y, int button) {
    // A press at a new position first plays a full move, so drag, hover and MOUSE_MOVE come before
    // the button event.
    if (x != _mouseX || y != _mouseY) handleMouseMove(x, y);
    // Keeps the index into _pressTarget in range; button 7 counts as 2.
    button = std::clamp(button, 0, 2);
    if (button == 0) _buttonDown = true;
    // Looked up afresh, since listeners of the move above may have changed the list.
    auto target = inputTargetAt(x, y);
    _pressTarget[button] = target;
    if (button == 0) {
        std::shared_ptr<InteractiveObject> focusable;
        for (std::shared_ptr<DisplayObject> o = target; o && !focusable; o = o->get_parent()) {
            auto io = std::dynamic_pointer_cast<InteractiveObject>(o);
            if (io && io->takesFocusOnClick()) focusable = io;
        }
        // When nothing under the press takes focus, it is cleared only if its holder is of the
        // kind that takes focus on click. Focus given by code to another object stays. Focus
        // events go out before the down event.
        if (focusable) set_focus(focusable);
        else if (auto f = get_focus(); f && f->takesFocusOnClick()) set_focus(nullptr);
    }
    dispatchMouse(target, downType(button));
}

void Stage::handleMouseUp(double x, double y, int button) {
    if (x != _mouseX || y != _mouseY) handleMouseMove(x, y);
    button = std::clamp(button, 0, 2);
    if (button == 0) _buttonDown = false;
    auto target = inputTargetAt(x, y);
    dispatchMouse(target, upType(button));
    auto pressed = _pressTarget[button].lock();
    _pressTarget[button].reset();
    // A click needs press and release on the same object with the same button. The weak press
    // target locks to null if that object is gone, and then there is no click.
    if (pressed && pressed == target) dispatchMouse(target, clickType(button));
}

void Stage::handleMouseWheel(int delta) {
    // Uses the last stored pointer position and leaves hover as it is.
    dispatchMouse(inputTargetAt(_mouseX, _mouseY), MouseEvent::MOUSE_WHEEL, delta);
}

void Stage::handleMouseLeave() {
    // Stops enterFrame() from testing the last position again, which would bring back the hover
    // cleared on the next line.
    _pointerInside = false;
    updateHover(nullptr);
    guarded([&] {
        Event e(Event::MOUSE_LEAVE);
        dispatchEvent(e);
    });
}

// Mouse and key events copy these flags, and the key handlers do not work them out from key codes.
// A caller must report a modifier before the event that should carry it.
void Stage::setModifiers(bool ctrl, bool alt, bool shift) {
    _ctrl = ctrl;
    _alt = alt;
    _shift = shift;
}

std::shared_ptr<InteractiveObject> Stage::keyTarget() const {
    auto f = _focus.lock();
    // A focused object that is not on this stage is passed over but not forgotten: once back on
    // it, it gets keys again.
    if (f && f->get_stage().get() == this) return f;
    return std::static_pointer_cast<InteractiveObject>(std::const_pointer_cast<EventDispatcher>(self()));
}

void Stage::handleKeyDown(uint32_t keyCode, uint32_t charCode, bool repeat, uint32_t keyLocation) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, true, false, charCode, keyCode);
    e.keyLocation = keyLocation;
    e.ctrlKey = _ctrl;
    e.altKey = _alt;
    e.shiftKey = _shift;
    e.repeat = repeat;
    auto target = keyTarget();
    guarded([&] { target->dispatchEvent(e); });
}

void Stage::handleKeyUp(uint32_t keyCode, uint32_t charCode, uint32_t keyLocation) {
    KeyboardEvent e(KeyboardEvent::KEY_UP, true, false, charCode, keyCode);
    e.keyLocation = keyLocation;
    e.ctrlKey = _ctrl;
    e.altKey = _alt;
    e.shiftKey = _shift;
    auto target = keyTarget();
    guarded([&] { target->dispatchEvent(e); });
}

void Stage::handleTextInput(const std::string& text) {
    TextEvent e(TextEvent::TEXT_INPUT, true, true, text);
    auto target = keyTarget();
    guarded([&] { target->dispatchEvent(e); });
}

namespace {
// guarded() is private to Stage, so callers pass it in wrapped as guard. The position is an
// argument because each touch has its own, unlike the single stored mouse position.
void dispatchTouch(Stage& stage, const std::shared_ptr<InteractiveObject>& target, const std::string& type, int id,
                   bool primary, double x, double y, const std::shared_ptr<InteractiveObject>& related,
                   const std::function<void(const std::function<void()>&)>& guard) {
    if (!target) return;
    bool bubbles = type != TouchEvent::TOUCH_ROLL_OVER && type != TouchEvent::TOUCH_ROLL_OUT;
    TouchEvent e(type, bubbles, false, id, primary);
    e.stageX = x;
    e.stageY = y;
    e.relatedObject = related;
    Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    (void)stage;
    guard([&] { target->dispatchEvent(e); });
}
}  // namespace

void Stage::handleTouchBegin(int id, double x, double y) {
    // With touches 4 and 7 begun in that order, 4 is primary. When 4 ends, 7 does not take over;
    // the next touch to begin becomes primary.
    if (!_primaryTouch) _primaryTouch = id;
    bool primary = _primaryTouch == id;
    auto target = inputTargetAt(x, y);
    auto guard = [this](const std::function<void()>& f) { guarded(f); };
    _touchHover[id] = target;
    dispatchTouch(*this, target, TouchEvent::TOUCH_OVER, id, primary, x, y, nullptr, guard);
    for (auto& o : chainOf(target)) {
        if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o))
            dispatchTouch(*this, io, TouchEvent::TOUCH_ROLL_OVER, id, primary, x, y, nullptr, guard);
    }
    _touchPress[id] = target;
    dispatchTouch(*this, target, TouchEvent::TOUCH_BEGIN, id, primary, x, y, nullptr, guard);
}

void Stage::handleTouchMove(int id, double x, double y) {
    bool primary = _primaryTouch == id;
    auto target = inputTargetAt(x, y);
    auto guard = [this](const std::function<void()>& f) { guarded(f); };
    // An id that was never begun gets an empty entry here and locks to null, so the move is
    // handled as entering its target from nothing.
    auto old = _touchHover[id].lock();
    if (old != target) {
        // Both chains are taken before any dispatch, so listeners that rearrange the list do not
        // change who is told.
        auto oldChain = chainOf(old), newChain = chainOf(target);
        if (old) {
            dispatchTouch(*this, old, TouchEvent::TOUCH_OUT, id, primary, x, y, target, guard);
            for (auto& o : oldChain) {
                if (inChain(newChain, o.get())) break;
                if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o))
                    dispatchTouch(*this, io, TouchEvent::TOUCH_ROLL_OUT, id, primary, x, y, target, guard);
            }
        }
        _touchHover[id] = target;
        dispatchTouch(*this, target, TouchEvent::TOUCH_OVER, id, primary, x, y, old, guard);
        std::vector<std::shared_ptr<InteractiveObject>> entered;
        for (auto& o : newChain) {
            if (inChain(oldChain, o.get())) break;
            if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o)) entered.push_back(io);
        }
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            dispatchTouch(*this, *it, TouchEvent::TOUCH_ROLL_OVER, id, primary, x, y, old, guard);
    }
    dispatchTouch(*this, target, TouchEvent::TOUCH_MOVE, id, primary, x, y, nullptr, guard);
}

void Stage::handleTouchEnd(int id, double x, double y) {
    bool primary = _primaryTouch == id;
    auto target = inputTargetAt(x, y);
    auto guard = [this](const std::function<void()>& f) { guarded(f); };
    dispatchTouch(*this, target, TouchEvent::TOUCH_END, id, primary, x, y, nullptr, guard);
    // A tap needs the object recorded at the beginning of the touch. The target is never null, so
    // an id with no recorded press gives no tap.
    if (_touchPress[id].lock() == target) dispatchTouch(*this, target, TouchEvent::TOUCH_TAP, id, primary, x, y, nullptr, guard);
    // A lifted finger hovers over nothing, so the out events close the sequence after the end and
    // the tap.
    if (auto hov = _touchHover[id].lock()) {
        dispatchTouch(*this, hov, TouchEvent::TOUCH_OUT, id, primary, x, y, nullptr, guard);
        for (auto& o : chainOf(hov))
            if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o))
                dispatchTouch(*this, io, TouchEvent::TOUCH_ROLL_OUT, id, primary, x, y, nullptr, guard);
    }
    // Erased after the last lookup, since operator[] above creates missing entries. A later touch
    // with this id then starts without an old target.
    _touchHover.erase(id);
    _touchPress.erase(id);
    if (_primaryTouch == id) _primaryTouch.reset();
}

void Stage::enterFrame(int64_t nowMs) {
    // Each phase has its own guarded() call, so an error in a timer still lets both broadcasts go
    // out.
    guarded([&] { Timer::fireDue(nowMs); });
    guarded([&] { EventDispatcher::broadcast(Event(Event::ENTER_FRAME)); });
    guarded([&] { EventDispatcher::broadcast(Event(Event::EXIT_FRAME)); });
    // Objects may have moved under a still pointer. When neither the pointer nor
    // anything that decides what lies under it changed since the last test, the
    // hover that test set still stands.
    if (!_pointerInside) return;
    auto& t = _pointerTest;
    if (t.valid && t.x == _mouseX && t.y == _mouseY && t.layout == HitLayout::serial) return;
    // Sends hover events only, and only if the target differs; there is no MOUSE_MOVE, as the
    // pointer itself stood still.
    updateHover(pointerTarget());
}

bool Stage::render(Surface& frame) {
    uint32_t bg = 0xFF000000u | _color;
    Renderer::Options opt;
    opt.antialias = _quality != StageQuality::LOW;
    opt.smoothing = _quality != StageQuality::LOW;
    // Walk numbers are never reused, even across stages: an object moved from
    // one stage to another keeps nothing stale.
    opt.hashWalk = newDrawSerial();
    RenderHash key;
    // The key covers what makes all the old pixels useless: another surface or size, a new
    // background or another antialias setting. If it differs, the whole frame is redrawn; if only
    // the tree hash differs, the damaged regions are enough.
    key.add(frame.serial());
    key.add(frame.width());
    key.add(frame.height());
    key.add(uint64_t(bg));
    key.add(opt.antialias);
    RenderHash h;
    h.add(key.value);
    h.add(Renderer::hashTree(*this, opt.hashWalk));
    if (!_redrawAll && h.value == _drawnHash) return false;
    bool whole = _redrawAll || key.value != _frameKey;
    _redrawAll = false;
    // Stored before the damage is worked out. If the regions turn out empty, the next call with
    // the same hash already stops at the comparison above.
    _drawnHash = h.value;
    _frameKey = key.value;
    if (_damage.update(*this, opt.hashWalk, frame.width(), frame.height(), whole)) {
        if (_damage.regions().empty()) return false;
        // Only the damaged regions are reset to the background, and the same regions go to the
        // renderer; pixels outside them remain from the last drawing.
        for (const auto& r : _damage.regions()) frame.fill(r, bg);
        opt.damage = _damage.regions();
    } else {
        frame.clear(bg);
    }
    // opt is moved from in both branches, so nothing after this may read it.
    if (_renderer) _renderer->reset(frame, std::move(opt));
    else _renderer = std::make_unique<Renderer>(frame, std::move(opt));
    _renderer->renderTree(*this, Matrix());
    return true;
}

}  // namespace display
