#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/shell/PoolManager.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class Button;
class Node;
class Text;
}  // namespace eng
class RoleBody;

/// One item of the set on the reveal page.
struct GetTheSetItem {
    std::int32_t dressid = 0;
    /// The item cell's "shadow", shown while the item is locked.
    eng::Ref<eng::Node> imgMask;
    bool isunlock = false;
};

/// The set reveal, a page of the online reward screen: the card the set would be worn on tries it
/// on, the owned items put on with an effect and the locked ones shaded. Its main button unlocks
/// two more items by a video, or, once the set is owned, wears it. A video only unlocks: the card is
/// written by the wear button alone.
class GetTheSet final : public eng::Component {
public:
    static constexpr const char* kClassName = "GetTheSet";
    const char* TypeName() const override { return kClassName; }
    /// Waits of the reveal: the items go on, the button wakes after the page opens, the replay
    /// after a video.
    static constexpr float kDressDelay = 1.5f;
    static constexpr float kOpenDelay = 1.17f;
    static constexpr float kBackDelay = 1.f;

    void Start() override;
    /// Rebuilds the item list of set `suitId` on the target card and replays the reveal.
    void Open(std::int32_t suitId);
    /// Gives every item cell back.
    void ClearObjs();
    void FreshButtons();
    void StartAnim();
    void PlayViewBack();
    void OnClickedLater();
    void OnClickedDress();
    /// After a granted video: unlocks the first two locked items (one when one is left).
    void GetUnlockItems();

    std::int32_t OwnedCount() const;
    const std::vector<GetTheSetItem>& Items() const { return _listItems; }
    bool IsAnimDone = false;
    std::int32_t editRoleId = 0;
    std::int32_t suitId = 0;

    eng::Ref<eng::Node> ScrollItemsContent;
    PoolManager itemPool;
    eng::Ref<RoleBody> _roleBody;
    eng::Ref<eng::Node> titleText;
    eng::Ref<eng::Node> listBox;
    eng::Ref<eng::Node> iconAd;
    eng::Ref<eng::Button> btnDress;
    eng::Ref<eng::Button> btnLater;
    eng::Ref<eng::Animator> animEffect;
    eng::Ref<eng::Animator> animView;
    std::vector<eng::Ref<eng::Node>> effectitems;
    eng::Ref<eng::Text> textBtnDress;
    std::vector<std::string> btnSprites;
    std::shared_ptr<RoleBodyData> changeRoleData;
    std::shared_ptr<RoleEditData> editData;

private:
    void Bind();
    void RecolourLabel();
    bool bound_ = false;
    std::vector<GetTheSetItem> _listItems;
    /// Counts the reveal's plays, so the delays of an earlier one (a reopen, a replay) do nothing.
    int play_ = 0;
};
