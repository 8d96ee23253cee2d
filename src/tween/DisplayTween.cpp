/*
 * Turns a property name into a getter and setter pair on the display object and hands both to
 * TweenManager, which does the timing. A frame listener, installed once, measures the time between
 * frames and feeds it to the manager in seconds.
 */
#include "tween/DisplayTween.h"

#include "display/Clock.h"
#include "display/DisplayObject.h"
#include "display/Event.h"
#include "display/EventDispatcher.h"

namespace tween {
namespace {

class FramePump : public display::EventDispatcher {
public:
    void onFrame(display::Event&) {
        int64_t now = display::Clock::getTimer();
        // The first frame only records the time, since -1 means none was seen yet. After that,
        // timer values 1000 and 1016 advance the tweens by 0.016 s.
        if (_last >= 0 && now > _last) TweenManager::instance().advance(static_cast<double>(now - _last) / 1000.0);
        _last = now;
    }
    std::string className() const override { return "TweenPump"; }

private:
    int64_t _last = -1;
};

}  // namespace

void DisplayTween::install() {
    static std::shared_ptr<FramePump> pump;
    // A second pump would advance each tween twice per frame.
    if (pump) return;
    pump = std::make_shared<FramePump>();
    pump->addEventListener(display::Event::ENTER_FRAME, pump, &FramePump::onFrame);
}

bool DisplayTween::to(const std::shared_ptr<display::DisplayObject>& target, const std::string& property, double end,
                      double duration, TweenOptions options) {
    if (!target) return false;
    install();
    // A captured shared_ptr would keep the target alive; the raw pointer is valid because the
    // manager locks the target before calling these.
    display::DisplayObject* o = target.get();  // the manager holds the target weakly
    TweenManager::Getter get;
    TweenManager::Setter set;
    if (property == "x") get = [o] { return o->get_x(); }, set = [o](double v) { o->set_x(v); };
    else if (property == "y") get = [o] { return o->get_y(); }, set = [o](double v) { o->set_y(v); };
    else if (property == "scaleX") get = [o] { return o->get_scaleX(); }, set = [o](double v) { o->set_scaleX(v); };
    else if (property == "scaleY") get = [o] { return o->get_scaleY(); }, set = [o](double v) { o->set_scaleY(v); };
    else if (property == "rotation")
        get = [o] { return o->get_rotation(); }, set = [o](double v) { o->set_rotation(v); };
    else if (property == "width") get = [o] { return o->get_width(); }, set = [o](double v) { o->set_width(v); };
    else if (property == "height") get = [o] { return o->get_height(); }, set = [o](double v) { o->set_height(v); };
    else if (property == "alpha") {
        get = [o] { return o->get_alpha(); };
        set = [o](double v) {
            o->set_alpha(v);
            o->set_visible(v > 0);
        };
        // Shown at once, even during a delay, so that a hidden object can fade in.
        if (end > 0) o->set_visible(true);
    } else {
        // The manager has not been called yet, so a running tween is left alone.
        return false;
    }
    TweenManager::instance().to(target, property, std::move(get), std::move(set), end, duration, std::move(options));
    return true;
}

void DisplayTween::stop(const std::shared_ptr<display::DisplayObject>& target, const std::string& property,
                        bool complete) {
    TweenManager::instance().stop(target, property, complete);
}

}  // namespace tween
