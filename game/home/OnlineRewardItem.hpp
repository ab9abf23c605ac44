#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/OnlineRewardItemData.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/UiEnums.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
class PartDressItem;
struct OnlineRewardData;

/// One online reward set on the list: the model wearing it, its items, a tip and one button whose
/// job follows the set's progress: a video for items early, a free claim when the wait is over,
/// wearing the whole set once it is complete.
class OnlineRewardItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "OnlineRewardItem";
    const char* TypeName() const override { return kClassName; }
    /// Name of the one-second countdown timer.
    static constexpr const char* kTimer = "OnFreshTime";

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;

    /// Re-reads the set's progress and redraws the cell.
    void OnFreshStute();
    /// The model picture and the default character wearing the set.
    void OnFresh();
    /// The countdown tick.
    void OnFreshTime();
    void ShowButtonStatu(OnlineButtonStatu statu);
    void OnClickedItem();
    /// Takes the first two locked items of the set (one when one is left). `isunlock`: a claim of
    /// an open set, which restarts its countdown (or, completing it, starts the next set's).
    void GetUnlockItems(bool isunlock);

    const std::shared_ptr<OnlineRewardItemData>& Data() const { return _data; }
    const OnlineRewardData* Config() const { return _config; }
    const std::vector<eng::Ref<PartDressItem>>& Items() const { return _listItems; }
    OnlineButtonStatu ButtonStatu() const { return statu_; }
    std::int32_t currUnlockCount = 0;

    /// Everything the cell draws; the list turns it off while the cell is far outside its window.
    eng::Ref<eng::Node> body;
    eng::Ref<eng::Image> imgRoleModel;
    eng::Ref<eng::Node> scrollItems;
    eng::Ref<eng::Node> content;
    eng::Ref<eng::Text> txtTips;
    eng::Ref<eng::Button> btnAD;
    eng::Ref<eng::Text> txtBtnTip;
    eng::Ref<eng::Node> imgAD;
    std::vector<std::string> btnSprites;
    PoolManager itemPool;
    std::shared_ptr<RoleBodyData> _roleBodyData = std::make_shared<RoleBodyData>();

protected:
    void DeclareBindings() override;

private:
    /// Whether the wait of an open set is over; a set never started counts as ready.
    bool IsReady() const;
    void ShowGlow();
    void WearTheSet();
    /// The stored progress, keeping the callback the list gave.
    void Reread();

    std::shared_ptr<OnlineRewardItemData> _data;
    const OnlineRewardData* _config = nullptr;
    std::vector<eng::Ref<PartDressItem>> _listItems;
    OnlineButtonStatu statu_ = OnlineButtonStatu::广告_红;
    /// The tick's last text, so a steady tick sets nothing.
    std::string shownTip_;
};
