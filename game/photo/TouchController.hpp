#pragma once
#include "engine/app/Input.hpp"
#include "engine/core/Component.hpp"

#include <string>

class DecorateItem;

/// Two fingers on the screen turn and scale the selected sticker: the first finger's sideways
/// movement turns it (a degree a pixel), the change of the fingers' distance scales it. On a
/// sticker it answers only while that sticker is the selected, touchable one, and what it changes is
/// written into the sticker's record, so the stored photo redraws as it was taken.
class TouchController final : public eng::Component {
public:
    static constexpr const char* kClassName = "TouchController";
    const char* TypeName() const override { return kClassName; }

    float minScale = 0.8f;
    float maxScale = 5.f;
    eng::Touch oldTouch1, oldTouch2;
    bool isCanRotateAndScale = true;
    std::string TheTouchId;

    void Update() override;

private:
    bool hadTwo_ = false;
};
