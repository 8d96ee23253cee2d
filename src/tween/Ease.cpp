/*
 * Maps a progress value to a point between two numbers by passing it to the tweeny curve that
 * matches the enum value. The ends are handled before any curve is consulted, so a finished move
 * lands on its target without rounding error.
 */
#include "tween/Ease.h"

#include <tweeny/tweeny.h>

namespace tween {

double ease(Ease curve, double p, double from, double to) {
    // Progress outside 0..1 is clamped to the nearer end. The limit applies to progress, not to
    // the result: Back and Elastic curves can pass beyond from or to on the way.
    if (p <= 0) return from;
    if (p >= 1) return to;
    using E = tweeny::easing;
    // The curves take a float position; from and to stay double, so the result is computed as a
    // double.
    auto f = static_cast<float>(p);
    // For a move from 0 to 100 at p = 0.5, Linear gives 50, QuadIn 25 and QuadOut 75.
    switch (curve) {
        case Ease::Linear: return E::linear.run(f, from, to);
        case Ease::QuadIn: return E::quadraticIn.run(f, from, to);
        case Ease::QuadOut: return E::quadraticOut.run(f, from, to);
        case Ease::QuadInOut: return E::quadraticInOut.run(f, from, to);
        case Ease::CubicIn: return E::cubicIn.run(f, from, to);
        case Ease::CubicOut: return E::cubicOut.run(f, from, to);
        case Ease::CubicInOut: return E::cubicInOut.run(f, from, to);
        case Ease::QuartIn: return E::quarticIn.run(f, from, to);
        case Ease::QuartOut: return E::quarticOut.run(f, from, to);
        case Ease::QuartInOut: return E::quarticInOut.run(f, from, to);
        case Ease::QuintIn: return E::quinticIn.run(f, from, to);
        case Ease::QuintOut: return E::quinticOut.run(f, from, to);
        case Ease::QuintInOut: return E::quinticInOut.run(f, from, to);
        case Ease::SineIn: return E::sinusoidalIn.run(f, from, to);
        case Ease::SineOut: return E::sinusoidalOut.run(f, from, to);
        case Ease::SineInOut: return E::sinusoidalInOut.run(f, from, to);
        case Ease::ExpoIn: return E::exponentialIn.run(f, from, to);
        case Ease::ExpoOut: return E::exponentialOut.run(f, from, to);
        case Ease::ExpoInOut: return E::exponentialInOut.run(f, from, to);
        case Ease::CircIn: return E::circularIn.run(f, from, to);
        case Ease::CircOut: return E::circularOut.run(f, from, to);
        case Ease::CircInOut: return E::circularInOut.run(f, from, to);
        case Ease::BounceIn: return E::bounceIn.run(f, from, to);
        case Ease::BounceOut: return E::bounceOut.run(f, from, to);
        case Ease::BounceInOut: return E::bounceInOut.run(f, from, to);
        case Ease::ElasticIn: return E::elasticIn.run(f, from, to);
        case Ease::ElasticOut: return E::elasticOut.run(f, from, to);
        case Ease::ElasticInOut: return E::elasticInOut.run(f, from, to);
        case Ease::BackIn: return E::backIn.run(f, from, to);
        case Ease::BackOut: return E::backOut.run(f, from, to);
        case Ease::BackInOut: return E::backInOut.run(f, from, to);
    }
    // Reached only for a value outside the enumerators, which jumps straight to the end.
    return to;
}

}  // namespace tween
