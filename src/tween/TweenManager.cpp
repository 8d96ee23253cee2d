/*
 * Keeps a list of running tweens and moves them on by elapsed time, writing each new value through
 * the tween's setter. Replacing or stopping a tween only marks it dead; the next advance() sweeps
 * it out, and the queries skip it until then. User callbacks are collected during a pass and run
 * after it, so they are free to change the list.
 */
#include "tween/TweenManager.h"

#include <algorithm>

namespace tween {

TweenManager& TweenManager::instance() {
    static TweenManager manager;
    return manager;
}

uint64_t TweenManager::to(const std::shared_ptr<void>& target, const std::string& property, Getter get, Setter set,
                          double end, double duration, TweenOptions options) {
    for (auto& t : _tweens)
        if (!t->dead && t->key == target.get() && t->property == property) t->dead = true;
    auto t = std::make_shared<Tween>();
    t->id = _nextId++;
    t->target = target;
    t->key = target.get();
    t->property = property;
    t->get = std::move(get);
    t->set = std::move(set);
    t->end = end;
    // A duration of 0 or less puts the end value in place on the first advance after the delay.
    t->duration = std::max(0.0, duration);
    t->delayLeft = std::max(0.0, options.delay);
    t->runsLeft = std::max(0, options.repeat);
    t->options = std::move(options);
    _tweens.push_back(t);
    return t->id;
}

void TweenManager::stop(const std::shared_ptr<void>& target, const std::string& property, bool complete) {
    std::vector<std::function<void()>> done;
    for (auto& t : _tweens) {
        if (t->dead || t->key != target.get() || (!property.empty() && t->property != property)) continue;
        t->dead = true;
        if (complete && !t->target.expired()) {
            // Jumps to the end value even if repeats are left or the current run goes backwards.
            t->set(t->end);
            if (t->options.onComplete) done.push_back(t->options.onComplete);
        }
    }
    for (auto& fn : done) fn();
}

bool TweenManager::isTweening(const std::shared_ptr<void>& target, const std::string& property) const {
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const auto& t) {
        return !t->dead && t->key == target.get() && (property.empty() || t->property == property);
    });
}

size_t TweenManager::count() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->dead; }));
}

void TweenManager::advance(double seconds) {
    // Written as a negation so that NaN becomes 0 as well.
    if (!(seconds > 0)) seconds = 0;
    // Callbacks may start or stop tweens: work on a snapshot and run them after.
    auto snapshot = _tweens;
    std::vector<std::function<void()>> callbacks;
    for (auto& t : snapshot) {
        if (t->dead) continue;
        // The lock keeps the target alive while its getter and setter run.
        auto target = t->target.lock();
        if (!target) {
            t->dead = true;
            continue;
        }
        double dt = seconds;
        if (t->delayLeft > 0) {
            // Time beyond the delay counts towards the move: with 0.3 s of delay left and a step
            // of 0.5 s, the tween moves on by 0.2 s.
            double used = std::min(t->delayLeft, dt);
            t->delayLeft -= used;
            dt -= used;
            if (t->delayLeft > 0) continue;
        }
        if (!t->started) {
            t->started = true;
            t->from = t->get();
        }
        t->elapsed += dt;
        bool finished = false;
        // One long step may cross several runs. With duration 1, one repeat, reflect and elapsed
        // 1.25, the second run is at 0.25, heading from end back to from.
        while (true) {
            if (t->duration > 0 && t->elapsed < t->duration) break;
            if (t->runsLeft <= 0) {
                finished = true;
                break;
            }
            // Another run: start over, backwards when reflecting.
            --t->runsLeft;
            t->elapsed = t->duration > 0 ? t->elapsed - t->duration : 0;
            if (t->options.reflect) t->backwards = !t->backwards;
            if (t->duration <= 0) continue;
        }
        double a = t->backwards ? t->end : t->from;
        double b = t->backwards ? t->from : t->end;
        if (finished) {
            t->set(b);
            t->dead = true;
            if (t->options.onUpdate) callbacks.push_back(t->options.onUpdate);
            if (t->options.onComplete) callbacks.push_back(t->options.onComplete);
        } else {
            // The duration is above 0 here, because a zero duration always ends in the finished
            // branch.
            t->set(ease(t->options.ease, t->elapsed / t->duration, a, b));
            if (t->options.onUpdate) callbacks.push_back(t->options.onUpdate);
        }
    }
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->dead; }),
                  _tweens.end());
    // Runs after the sweep, so a completion callback no longer finds its own tween, and a tween it
    // starts first moves on the next advance.
    for (auto& fn : callbacks) fn();
}

void TweenManager::reset() { _tweens.clear(); }

}  // namespace tween
