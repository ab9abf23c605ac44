#pragma once
#include "game/dressup/GoParent.hpp"

/// The make-up bar at the bottom: slides up from below.
class GoMakeUp final : public GoParent {
public:
    static constexpr const char* kClassName = "GoMakeUp";
    const char* TypeName() const override { return kClassName; }

    void InitMakeUp(const std::vector<GoodsType>& goods, SelectCall onSelect);
    /// Hiding rebuilds the category list first, so the bar comes back on its first tab's state.
    void SetListBarShowStute(BarShowStute stute) override;
};
