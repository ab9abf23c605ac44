#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

/// Turns its object steadily: Speed × Direction degrees per second on each axis.
class Rotation final : public eng::Component {
public:
    static constexpr const char* kClassName = "Rotation";
    const char* TypeName() const override { return kClassName; }

    void Update() override;

    float Speed = 0;
    eng::Vec3 Direction{0, 0, 0};
};
