#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>

namespace eng {
class Button;
class Image;
class InputField;
class Node;
class Text;
}  // namespace eng
class inputWidthAdaptive;
class repuBox;

/// The settings pop-up: sound and music switches, the star count, the player's head and name, the
/// policy pages and, while its condition holds, the rating star box.
class SettingView final : public ViewBase {
public:
    static constexpr const char* kClassName = "SettingView";
    const char* TypeName() const override { return kClassName; }

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;

    /// Whether the settings show the star box: the pop-up was seen once, five stars were never
    /// chosen and at most one choice was made.
    static bool ShowsStarBox();

    void OnclickMyAvatar(bool isTrue);
    void OnClickAvatar(eng::Node* cell);
    void OnClickSeleOk();
    void SubmitInputName();
    void OnClickSound();
    void OnClickMusic();
    void UpdateMyAvatar(std::int32_t headId);

    eng::Ref<eng::Button> btnClose, btnSound, btnMusic, MyAvatar, closeAvatarList, seleAvatar;
    eng::Ref<eng::Button> btnPrivacyPolicy, btnTermsOfUse;
    eng::Ref<eng::InputField> inputField;
    eng::Ref<eng::Node> nameBox;
    eng::Ref<inputWidthAdaptive> nameWidget;
    eng::Ref<eng::Node> AvatarListView;
    eng::Ref<eng::Node> RepuView;
    eng::Ref<repuBox> repu;
    eng::Ref<eng::Text> starNum;
    eng::Ref<eng::Node> avatarParent;
    eng::Ref<eng::Image> myAvatarIcon;
    /// Head cells, made from its template under avatarParent.
    PoolManager avatarPool;
    bool soundSwitch = true, musicSwitch = true;
    /// Position of the head picked in the picker; -1 while none (and the stored head is no cell).
    std::int32_t clickAvatarIndex = -1;

protected:
    void DeclareBindings() override;

private:
    void ShowSwitch(eng::Button* button, bool on);
};
