#pragma once
// Property tweens for interface animations. A tween moves one numeric property
// of a target from its current value to an end value over a duration (seconds),
// after an optional delay, along an easing curve; the end value is set exactly.
// A new tween of the same property of the same target replaces the running one
// (whose completion never runs). Targets are held weakly: a tween whose target
// is gone is dropped silently. The frame loop calls advance() once per frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tween/Ease.h"

namespace tween {

struct TweenOptions {
    Ease ease = DEFAULT_EASE;
    double delay = 0;     // seconds before the tween starts moving
    int repeat = 0;       // extra runs after the first
    bool reflect = false;  // every other repeat runs backwards
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

class TweenManager {
public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    static TweenManager& instance();

    // Starts a tween; the start value is read when the delay has passed.
    uint64_t to(const std::shared_ptr<void>& target, const std::string& property, Getter get, Setter set,
                double end, double duration, TweenOptions options = {});
    // Stops every tween of the target (or only one property); no completion runs,
    // unless `complete` asks to jump to the end values and run them.
    void stop(const std::shared_ptr<void>& target, const std::string& property = "", bool complete = false);
    bool isTweening(const std::shared_ptr<void>& target, const std::string& property = "") const;
    size_t count() const;

    // Moves every tween on by the elapsed time.
    void advance(double seconds);
    // Drops every tween (between tests).
    void reset();

private:
    struct Tween {
        uint64_t id = 0;
        std::weak_ptr<void> target;
        const void* key = nullptr;  // identity while the target lives
        std::string property;
        Getter get;
        Setter set;
        double from = 0;
        double end = 0;
        double duration = 0;
        double elapsed = 0;  // since the delay ended
        double delayLeft = 0;
        int runsLeft = 0;
        bool backwards = false;
        bool started = false;
        bool dead = false;
        TweenOptions options;
    };
    std::vector<std::shared_ptr<Tween>> _tweens;
    uint64_t _nextId = 1;
};

}  // namespace tween
