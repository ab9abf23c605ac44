#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/CustomItemData.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>

namespace eng {
class Button;
class Image;
class Node;
struct Sprite;
class Toggle;
class ToggleGroup;
}  // namespace eng
struct DressData;

/// One cell of the photo studio's sticker list: the sticker's icon and lock sign. A locked sticker
/// is unlocked for good by a video, an activity one opens its activity screen; the owner hears of
/// every selection with the record, the cell and the state.
class CustomItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "CustomItem";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Node> rectItem;
    eng::Ref<eng::Toggle> toggleItem;
    eng::Ref<eng::Node> goNormal;
    eng::Ref<eng::Image> imgNorSelect, imgNormalIcon;
    eng::Ref<eng::Node> goRectBox;
    eng::Ref<eng::Image> imgRectSelect, imgLimLine, imgRectBoxIcon, imgUnlockIcon;
    std::shared_ptr<eng::Sprite> sprVideo, sprActity;
    eng::Ref<eng::Button> theSpecialBtn;

    const std::shared_ptr<CustomItemData>& Data() const { return _data; }
    bool IsTgOn() const { return _isTgOn; }

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    void RegisterEvent() override;
    void RegisterToggle() override;
    void Update() override;

    void SetToggle(bool ison, bool onlyshow);
    void SetToggleGroup(eng::ToggleGroup* tgroup);
    eng::Toggle* GetToggle() const { return toggleItem.Get(); }
    void ResetToggleAndTopButton();
    void OnFresh();
    void OnFreshLock();
    void OnValueChangedCallback(bool ison);
    void OnClickActivityIcon();
    void ByTogglePlaySound(bool ison);
    void OnEventFresh(std::int32_t id);
    void OnAutoDress(std::int32_t id);

protected:
    void DeclareBindings() override;

private:
    void OnToggleSelect(bool ison);
    const DressData* Item() const;
    void ShowIcon(eng::Image* img, const std::string& name, bool native);

    std::shared_ptr<CustomItemData> _data;
    bool _isTgOn = false;
    bool _isInit = false;
    bool refreshed_ = false;
    std::int32_t lastSeleToggleId = 0;
};
