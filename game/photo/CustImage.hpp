#pragma once
#include "engine/ui/ScanLineImage.hpp"

/// An image painted in one colour given as hue, saturation and value, with an optional scan-line
/// strip along its bottom edge: the engine's scan-line image under the game's name. The strip is a
/// whole band of `scanLineHeight` units: its second triangle needs a corner above the edge that
/// the strip's two bottom corners alone do not give, so the band is drawn as a quad.
class CustImage final : public eng::ScanLineImage {
public:
    static constexpr const char* kClassName = "CustImage";
    const char* TypeName() const override { return kClassName; }
};
