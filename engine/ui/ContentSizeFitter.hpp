#pragma once
#include "engine/ui/LayoutController.hpp"

namespace eng {

/// Sizes its own node to what its content asks for (its layout group, text or image), per axis.
class ContentSizeFitter final : public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    const char* TypeName() const override { return "ContentSizeFitter"; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    bool ControlsSelf() const override { return true; }
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

private:
    void Fit(int axis);
};

}  // namespace eng
