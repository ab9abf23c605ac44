#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace eng {
class Button;
class ComponentFactory;
}  // namespace eng
class RolePartIcon;

class RewardBagViewData final : public ViewData {
public:
    std::int32_t dressID = 0;
    /// Called with the dress id when the bag is closed; may be empty.
    std::function<void(std::int32_t)> closeCallback;
};

/// The pop-up that shows one newly owned item. It cannot be dismissed during its first two seconds,
/// so the tap that earned the item does not close it unseen.
class RewardBagView final : public ViewBase {
public:
    static constexpr const char* kClassName = "RewardBagView";
    const char* TypeName() const override { return kClassName; }
    static constexpr float kTouchDelay = 2.f;

    eng::Ref<RolePartIcon> rolePartIcon;
    eng::Ref<eng::Button> btnBg;

    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;
    eng::Button* BackButton() const override;

    const std::shared_ptr<RewardBagViewData>& Data() const { return _data; }
    bool IsTouch() const { return _isTouch; }
    void OnClickedBg();

protected:
    void DeclareBindings() override;

private:
    std::shared_ptr<RewardBagViewData> _data;
    bool _isTouch = false;
    int opening_ = 0;
};
