#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Button;
class Node;
}  // namespace eng
class DayItem;
class RolePartIcon;

/// The seven-day calendar of dress rewards. Each calendar day since the first run unlocks one more
/// day; a day the game was started on is claimed with a press, a missed one by a video. Days 1 to
/// 6 give one item (shown in the reward bag), day 7 two (shown in the card box on this screen).
/// The calendar runs once.
class SignInView final : public ViewBase {
public:
    static constexpr const char* kClassName = "SignInView";
    const char* TypeName() const override { return kClassName; }
    static constexpr int kDays = 7;

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;

    /// A claim attempt for day `index` + 1 (0 to 6): ignored for a day not arrived or taken.
    void ReceiveClickDayItem(std::int32_t index);
    /// Whether the reward of day `index` + 1 was taken.
    static bool GetIsReceived(std::int32_t index);
    /// Whether day `index` + 1 may be claimed without a video: the game was started on it and its
    /// reward is not taken yet.
    static bool GetIsCanRecevied(std::int32_t index);
    /// Unlocks the day's items and stores the day as taken, before anything is shown; false (and
    /// nothing changes) when it was taken already, so a doubled video answer grants once.
    static bool GrantDay(std::int32_t index);
    /// The seven stored received flags, each "0" or "1"; sets `garbled` when the stored list is
    /// not seven readable flags (the unreadable ones are read as "0").
    static std::vector<std::string> ReadSignInFlags(bool* garbled = nullptr);

    void OpenCardBoxAni(std::int32_t id1, std::int32_t id2);
    void OnClickedBg();
    void ShowGuide();
    bool IsTouch() const { return _isTouch; }

    eng::Ref<eng::Button> btnClose;
    std::array<eng::Ref<DayItem>, kDays> dayItems;
    eng::Ref<eng::Node> theBoxAni;
    eng::Ref<RolePartIcon> rolePartIcon1, rolePartIcon2;
    eng::Ref<eng::Button> btnBg;
    eng::Ref<eng::Node> guideRectAndPos;
    std::int32_t currSignInDayIndex = 0;

protected:
    void DeclareBindings() override;

private:
    void Present(std::int32_t index);

    bool _isTouch = false;
    eng::Rect _newRect{};
    /// Counts the card box's showings, so the delay of an earlier one cannot open a later box.
    int boxOpening_ = 0;
};
