#pragma once
#include "game/shell/ViewBase.hpp"

/// The layer the tap ripples are drawn on (under its child "root"); opened when loading ends. It
/// has no behaviour beyond the base screen.
class ClickEffView final : public ViewBase {
public:
    static constexpr const char* kClassName = "ClickEffView";
    const char* TypeName() const override { return kClassName; }
    /// Ripples over every screen: the back key passes on to them.
    bool TakesBackKey() const override { return false; }
    /// Where ripples go.
    static constexpr const char* kRootPath = "root";
};
