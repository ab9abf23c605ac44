#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/GoodsType.hpp"
#include "game/data/LookCode.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/UiEnums.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class Button;
class Image;
class InputField;
class Node;
class Text;
class Toggle;
class Tweener;
}  // namespace eng
enum class PromptButton : std::int32_t;
class GoDressUp;
class GoMakeUp;
class RoleBody;
class TgItem;

class DressUpData final : public ViewData {
public:
    DressUpMode DressMode = DressUpMode::Normal;
    std::int32_t ID = 0;
};

/// The studio: one saved character in front of its background, the dress-up bar on the right and,
/// in make-up mode, the make-up bar below a close-up of the face. It offers random outfits (three
/// free, then by video), a reset, the photo studio and a hidden-controls view, and on leaving asks
/// whether to keep what changed.
///
/// The controls and the mode change only through tweens and one timed switch; while the switch
/// runs, taps that would move the controls again are ignored, so they always end where the mode
/// wants them.
class DressUpView final : public ViewBase {
public:
    static constexpr const char* kClassName = "DressUpView";
    /// Said when the store would not take the card on leaving: the look is still on screen.
    static constexpr const char* kNotSavedText = "10350";
    const char* TypeName() const override { return kClassName; }

    static constexpr float kMoveTime = 0.5f;
    static constexpr float kDressScale = 0.9f;
    static constexpr float kMakeUpScale = 3.75f;

    eng::Ref<GoDressUp> _dressUpBar;
    eng::Ref<GoMakeUp> _makeUpBar;
    eng::Ref<RoleBody> _roleBody;
    eng::Ref<eng::Node> goUI;
    eng::Ref<eng::Button> btnBg;
    eng::Ref<eng::Node> goRolePot, rectDressPot, rectMakePot;
    eng::Ref<eng::Image> imgDressBg;
    eng::Ref<eng::Node> goBtnList;
    eng::Ref<eng::Button> btnHideUI, btnFinish, btnReset, btnRandom, btnPhoto, btnBack;
    eng::Ref<eng::Node> BtnOnlineGiftPos;
    eng::Ref<eng::Toggle> toggleMaskSwitch;
    eng::Ref<eng::Node> goNameEdit;
    eng::Ref<eng::InputField> inputName;
    eng::Ref<eng::Animator> makeupZhuanchang1, makeupZhuanchang2;
    eng::Ref<eng::Node> randAdIcon, randFreeIcon;
    eng::Ref<eng::Text> randFreeCount;
    eng::Ref<eng::Node> TipsText;
    /// The look menu: copy the look as a code, paste one, save the character as a picture.
    eng::Ref<eng::Button> btnLook, btnCopyLook, btnPasteLook, btnSaveRole;
    eng::Ref<eng::Node> goLookMenu;

    std::shared_ptr<DressUpData> _data;
    std::shared_ptr<RoleBodyData> _curRoleData;
    std::int32_t _curDressID = 0;
    bool _isUIShow = true;
    bool _isToggleMaskSwitchShow = false;
    PrimpType _curPrimpType = PrimpType::DressUp;
    std::map<GoodsType, std::int32_t> MakeUpRecord;

    const std::shared_ptr<DressUpData>& Data() const { return _data; }
    /// The character's live record (shared with the character).
    std::shared_ptr<RoleBodyData> ShowRoleData() const;
    /// Whether a mode switch is running now.
    bool IsSwitching() const { return switching_; }
    /// Whether the opening's pictures are in and the screen is shown.
    bool IsReady() const { return ready_; }
    /// Runs `then` once the screen shows (at once when it already does). The screen it replaces
    /// closes from here, so no frame is left empty while the opening's pictures decode. Dropped
    /// when the screen closes before it showed.
    void WhenShown(std::function<void()> then);

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    eng::Button* BackButton() const override;
    void RegisterToggle() override;

    void OnSelectedItem(TgItem* it, bool ison);
    void OnRoleDressReset(std::int32_t dressid, bool ison);
    void OnRoleShoplist(std::int32_t shoplistid, bool ison);
    void OnSwitchDressUpOrMakeUp(PrimpType ptype);
    void FreshRandInfo();
    void FreshMaskSwitch();
    void OnToggleMaskSwitch(bool ison);
    void OnRandomRole();
    void OnReseRole();
    void OnClickedBg();
    void OnClickedRandom();
    void OnClickedReset();
    void OnClickedPhoto();
    void OnClickedFinishDress() {}
    void OnBackCallBack();
    void HideAllListBar();
    void OnRoleSwitch(PrimpType ptype);
    void RecordMakeUp();
    std::map<GoodsType, std::int32_t> GetMakeUpChanges() const;
    /// True when the character equals its stored card (outfit, name and tuck switches).
    bool GetIsCurRoleCompareShowRole() const;
    void OnEditNameFinish(const std::string& text);
    void OnClickedLookMenu();
    /// Puts the code of the character on the clipboard.
    void OnClickedCopyLook();
    /// Dresses the character from the code on the clipboard, as taps on its items would.
    void OnClickedPasteLook();
    /// Saves the character alone as a picture where photos go.
    void OnClickedSaveRole();
    /// Puts on the items of `look`: the owned ones at once, each locked one only after its usual
    /// video, one after the other until a video is declined; ids the catalogue does not know are
    /// skipped with one log line.
    void DressLook(const LookCode::Look& look);
    /// The name as it may be stored: the card's separator removed.
    static std::string CleanName(const std::string& text);

protected:
    void DeclareBindings() override;

private:
    void FinishOpen();
    void ShowLookMenu(bool shown);
    void OfferLocked(std::vector<std::int32_t> ids, std::size_t next);
    std::vector<std::string> PicturesInView() const;
    void Leave();
    void AskSave(bool makeUp);
    void OnSaveAnswer(PromptButton pressed);
    void OnMakeUpSaveAnswer(PromptButton pressed);
    void RestoreMakeUp();
    void AfterRandom();
    void StopSwitch();
    void PlaceControlsShown();
    eng::Vec2 CanvasSize() const;
    static void MenuHide();
    static void MenuRestore();
    /// Keeps a tween of the controls, so the next show or hide can stop it first.
    void KeepTween(std::shared_ptr<eng::Tweener> t);
    void KillControlTweens();

    bool switching_ = false;
    std::vector<std::function<void()>> whenShown_;
    bool ready_ = false;
    int opening_ = 0;
    /// The card could not give an outfit: the default one is shown and saving writes it.
    bool outfitRepaired_ = false;
    std::vector<std::shared_ptr<eng::Tweener>> controlTweens_;
    std::vector<std::shared_ptr<eng::Tweener>> switchTweens_;
};
