#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
class Button;
class Node;
class Text;
}  // namespace eng
class GetTheSet;
class OnlineRewardItem;
class RolePartIcon;
class RoleBodyData;

class OnlineRewardViewData final : public ViewData {
public:
    /// The card being edited when the screen was opened from the studio; 0 otherwise.
    std::int32_t dressUpdataId = 0;
};

/// The online reward sets, earned in table order: each set hands out two items per claim, free
/// once its countdown has run or at once by a video. Every claim shows the two items in a card box
/// from which the player may try the set on (the set reveal, a page of this screen).
class OnlineRewardView final : public ViewBase {
public:
    static constexpr const char* kClassName = "OnlineRewardView";
    const char* TypeName() const override { return kClassName; }
    /// Seconds into the transition when the reveal replaces the list.
    static constexpr float kRevealDelay = 0.5f;

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    /// Keeps only the cells near the list's window drawn, as the list scrolls.
    void LateUpdate() override;

    void OpenCardBoxAni(std::int32_t tryitemid, std::int32_t id1, std::int32_t id2);
    /// Every set cell redraws its progress and its items' locks.
    void FreshAllItem();
    void OnClickEffect2();
    void OnClickedTry();
    /// The transition, then the set reveal of `suitid` in place of the list.
    void ShowGetTheSetView(std::int32_t suitid);
    /// The reveal page's component; null without the page.
    GetTheSet* Reveal() const;
    /// The set cells, in table order.
    std::vector<OnlineRewardItem*> Cells() const;

    /// The card a set is worn on: the card being edited when the screen was opened from the studio,
    /// else the open studio's card, else the selected card.
    static std::int32_t WearTargetCard(const OnlineRewardViewData* data);
    /// Stores `outfit` on card `id` and opens the studio on it, closing this screen and whichever of
    /// home, the photo studio and the studio are open. A card that is not stored is refused (logged,
    /// false): the studio never opens on a card it cannot save.
    static bool WearOnCard(std::int32_t id, const RoleBodyData& outfit);

    const std::shared_ptr<OnlineRewardViewData>& Data() const { return _data; }
    std::int32_t RewardDataID() const { return rewardDataID; }
    bool IsTouch() const { return _isTouch; }

    eng::Ref<eng::Node> scrollItems;
    eng::Ref<eng::Node> content;
    eng::Ref<eng::Text> txtTitle;
    eng::Ref<eng::Button> btnBack;
    /// The set reveal's "later" button, pressed by the back key while the reveal shows.
    eng::Ref<eng::Button> btnSetLater;
    PoolManager itemPool;
    eng::Ref<eng::Node> theBoxAni;
    eng::Ref<eng::Node> zhuanchangAni;
    eng::Ref<RolePartIcon> rolePartIcon1, rolePartIcon2;
    eng::Ref<eng::Button> btnBg;
    eng::Ref<eng::Button> btnTry;
    eng::Ref<eng::Node> View1;
    eng::Ref<eng::Node> GetTheSetView;

protected:
    void DeclareBindings() override;

private:
    void CullCells();

    bool _isTouch = false;
    std::shared_ptr<OnlineRewardViewData> _data;
    std::int32_t rewardDataID = -1;
    /// Counts the card box's showings, so the delay of an earlier one cannot open a later box.
    int boxOpening_ = 0;
    /// Counts the reveal's openings, so the delays of an earlier transition do nothing.
    int revealOpening_ = 0;
};
