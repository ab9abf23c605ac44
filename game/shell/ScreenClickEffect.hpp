#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"

#include <cstdint>
#include <unordered_map>

class ClickEffView;

/// Draws a ripple wherever the player taps, on the click-effect layer, for 0.3 seconds of real
/// time. It sits on the full-screen layer "ClickRayLayer/Canvas/rayCheckLayer" of the scene root
/// and polls the primary pointer, so it never takes a tap away from the controls below. A tap also
/// closes a guide that does not block the screen.
class ScreenClickEffect final : public eng::Component {
public:
    static constexpr const char* kClassName = "ScreenClickEffect";
    const char* TypeName() const override { return kClassName; }
    /// Where the scene root carries this component.
    static constexpr const char* kPath = "ClickRayLayer/Canvas/rayCheckLayer";
    /// How long a ripple stays, in real time.
    static constexpr float kRippleSeconds = 0.3f;

    void Update() override;

    /// Gives back every ripple at once (before a photo is taken).
    void ClearAllClickEffObj() { clickEffPool.Clear(); }

    PoolManager clickEffPool;
    float notTouchTime = 0;
    eng::Ref<ClickEffView> clickView;

private:
    void ShowRipple();
    /// The tap each handed-out ripple belongs to: a ripple given back early (ClearAllClickEffObj)
    /// and handed out again for a later tap is not taken away by the earlier tap's timer.
    std::unordered_map<const eng::Node*, std::uint64_t> rippleTap_;
    std::uint64_t taps_ = 0;
};
