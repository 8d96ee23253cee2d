#pragma once
// Easing curves for interface animations. ExpoOut is the program-wide default:
// a quick start that settles gently, which suits fades and slides alike.

#include <string_view>

namespace tween {

enum class Ease {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BackIn, BackOut, BackInOut,
};

constexpr Ease DEFAULT_EASE = Ease::ExpoOut;

// The value at progress p (0..1) of a move from `from` to `to`; p = 1 gives `to` exactly.
double ease(Ease curve, double p, double from, double to);

}  // namespace tween
