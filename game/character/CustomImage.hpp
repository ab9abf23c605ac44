#pragma once
#include "engine/ui/Image.hpp"

/// A layer image of the character: a plain maskable image that lets touches through, so a tap on
/// the character reaches whatever lies behind it.
class CustomImage final : public eng::Image {
public:
    static constexpr const char* kClassName = "CustomImage";
    CustomImage() { raycastTarget = false; }
    const char* TypeName() const override { return kClassName; }
};
