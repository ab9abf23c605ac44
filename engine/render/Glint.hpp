#pragma once
#include <algorithm>
#include <cmath>

namespace eng {

/// The shine of a freshly dressed garment: a slanted band of light that sweeps once across the
/// picture, left to right, as its phase goes from 0 to 1. Only the band adds light, so the garment
/// keeps its own colour everywhere else. Both drawing paths place the band from these functions,
/// over the rectangle the picture (trimmed to its pixels) covers on the target.
struct Glint {
    /// Half the band's width, in the units of `Across`.
    static constexpr float kHalfWidth = 0.15f;
    /// How far down the band leans: one picture width of sweep for every two heights.
    static constexpr float kSlant = 0.5f;

    /// Where a point lies along the sweep, 0 at the top-left corner to 1 at the bottom-right;
    /// `u` is measured from the picture's left edge, `v` from its top edge, both 0 to 1.
    static constexpr float Across(float u, float v) { return (u + kSlant * v) / (1 + kSlant); }
    /// The middle of the band at `phase`: it starts wholly before the picture and ends wholly past it.
    static constexpr float Centre(float phase) { return -kHalfWidth + phase * (1 + 2 * kHalfWidth); }
    /// The band's light, 0 to 1, at `across` when the sweep is at `phase`: brightest in the middle,
    /// falling off linearly to nothing at its edges (so both paths can draw it exactly as two ramps).
    static float Light(float across, float phase) {
        return std::max(0.f, 1.f - std::fabs(across - Centre(phase)) / kHalfWidth);
    }
};

}  // namespace eng
