#pragma once
#include "engine/core/Ref.hpp"
#include "game/dressup/GoParent.hpp"

namespace eng {
class Button;
}

/// The dress-up bar on the right: slides in from the right and carries the make-up button.
class GoDressUp final : public GoParent {
public:
    static constexpr const char* kClassName = "GoDressUp";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Button> btnMakeUp;

    void Awake() override;
    void InitDressUp(const std::vector<GoodsType>& goods, SelectCall onSelect, std::function<void()> onMakeUp);
    void SetListBarShowStute(BarShowStute stute) override;
};
