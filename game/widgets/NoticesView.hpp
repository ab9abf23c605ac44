#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"

namespace eng {
class Button;
}

/// The once-a-day notice that points the player to the online rewards.
class NoticesView final : public ViewBase {
public:
    static constexpr const char* kClassName = "NoticesView";
    const char* TypeName() const override { return kClassName; }

    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;

    /// Closes the notice; over home the create-a-character guide follows when it is due.
    void OnClose();
    /// Closes the notice, then opens the online rewards.
    void OnGo();

    eng::Ref<eng::Button> btnClose, btnGo;

protected:
    void DeclareBindings() override;
};
