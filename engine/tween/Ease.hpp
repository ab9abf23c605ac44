#pragma once

namespace eng {

/// Easing curves: map the normalised time of a tween (0..1) to its normalised progress.
/// Every curve gives exactly 0 at 0 and exactly 1 at 1, so a tween always lands on its end value.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,   // pulls back a little before leaving
    OutBack,  // overshoots a little, then settles
    InOutBack,
};

/// The curve a tween uses unless it is given one: a gentle slow-down at the end.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Progress of `ease` at normalised time `t`; `t` is clamped to 0..1. InBack and OutBack leave
/// 0..1 in between.
float EaseValue(Ease ease, float t);

}  // namespace eng
