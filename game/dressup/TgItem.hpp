#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/GoodsType.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/AudioView.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace eng {
class Button;
class Image;
class Node;
struct Sprite;
class Toggle;
class ToggleGroup;
class Mask;
}  // namespace eng
class TgItem;
struct DressData;

/// What one cell of a category bar shows and whom it tells.
class TgItemData final : public ViewData {
public:
    GoodsType typeID{};
    std::int32_t shoplistID = 0;
    std::int32_t dressID = 0;
    CustomItemType customType = CustomItemType::Normal;
    eng::Ref<eng::ToggleGroup> tgGroup;
    std::function<void(TgItem*, bool)> selCallBack;
};

/// One cell of the category bars: a category tab, an item, a multi-colour item or a colour swatch.
/// It draws its icon and lock sign, passes the player's choice on, and stands between the player and
/// a locked item: a video unlocks it for good, an activity item only opens the activity screen.
class TgItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "TgItem";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Node> rectItem;
    eng::Ref<eng::Toggle> tgItem;
    eng::Ref<eng::Node> goNormal, goRectColor, goRectType;
    eng::Ref<eng::Image> imgLimLineH;
    /// Rounds the item icon to the card: on for make-up, whose close-ups are opaque patches of skin.
    eng::Ref<eng::Mask> iconClip;
    std::array<eng::Ref<eng::Image>, 3> listImgIcon, listImgSelect, listImgLockIcon, listImgLimLine;
    /// The colour disc of a colour swatch, tinted with the item's IconColor.
    eng::Ref<eng::Image> imgSwatch;
    eng::Ref<eng::Node> goItem;
    eng::Ref<eng::Image> imgIcon, imgSelect, imgLockIcon, imgLimLine;
    std::shared_ptr<eng::Sprite> sprVideo, sprActity;
    eng::Ref<eng::Button> theSpecialBtn;

    const std::shared_ptr<TgItemData>& Data() const { return _data; }

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    void RegisterEvent() override;
    void RegisterToggle() override;
    void Update() override;

    void SetToggle(bool ison, bool onlyshow);
    bool IsOn() const;
    void SetToggleGroup(eng::ToggleGroup* tgroup);
    void SetLimLineVisible(bool isvisible);
    void ShowDressUp(bool isshow);
    void ResetToggleAndTopButton();

    void OnFreshItem();
    void OnFreshIcon();
    void OnFreshLock();
    void OnValueChangedCallback(bool ison);
    void OnClickActivityIcon();
    void OnEventFresh(std::int32_t id);
    void OnAutoDress(std::int32_t id);
    void OnShowItemUnlockDialog(std::int32_t id);

    /// Opens the reward bag for a newly owned item.
    static void OnShowItemUnlockDialogFor(std::int32_t id);
    /// The usual video for a locked Gold or AD item, without a cell: on the reward the item is the
    /// player's for good, every cell showing it drops its lock, `then(true)` runs (to put it on),
    /// and the reward bag and the unlock event follow as after a tap. `then(false)` when the video
    /// is not watched or the item cannot be unlocked by one.
    static void AskUnlockVideo(std::int32_t dressID, std::function<void(bool)> then);
    static bool IsSignInActivityDress(std::int32_t id);
    static bool IsOnlineActivityDress(std::int32_t id);
    static void ByIdOpenActivityView(std::int32_t id);
    /// The category sound of an item, by its category's name (the sticker cells differ on Eyelash).
    static bool CategorySound(GoodsType gty, bool eyelashAsEyeMakup, Audio& out);

protected:
    void DeclareBindings() override;

private:
    void LoadRes();
    void OnDressItemCallback(bool ison);
    void OnShoplistItemCallback(bool ison);
    void ByTogglePlaySound(bool ison);
    void SetIcon(eng::Image* img, const std::string& name, bool native);
    const DressData* Item() const;

    std::shared_ptr<TgItemData> _data;
    bool _isInit = false;
    /// Set once this cell answered the refresh request now running.
    bool refreshed_ = false;
};
