#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"

namespace eng {
class Button;
}

/// The rating pop-up, shown once: the screen that carries the star box.
class ReputationView final : public ViewBase {
public:
    static constexpr const char* kClassName = "ReputationView";
    const char* TypeName() const override { return kClassName; }

    void Open(const ViewDataPtr& data) override;
    void Close() override;

    /// The star box's cross, on both of its boards; the box registers its own handler.
    eng::Ref<eng::Button> btnClose;

protected:
    void DeclareBindings() override { BindBack("repuBox/btnClose", btnClose); }

private:
    static void ShowGuideBackground(bool show);
};
