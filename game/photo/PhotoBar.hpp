#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {
class Button;
class Node;
class Text;
}  // namespace eng
class PhotoItem;

/// An album of the gallery as its bar: locked, with its video button, or opened with its three slots.
class PhotoBarData final : public ViewData {
public:
    bool isLock = true;
    /// Album index from 0.
    std::int32_t ID = 0;
    std::function<void()> UnLockCallback;
    std::function<void(std::int32_t, PhotoItem*)> ClickedItemCallback;
};

/// The next locked album under the gallery's slots; a video opens it, and its own three slots then
/// show the photos stored at its places.
class PhotoBar final : public ViewBase {
public:
    static constexpr const char* kClassName = "PhotoBar";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Node> goPhotoItemList, goLockBg, goLockIcon;
    eng::Ref<eng::Button> btnVideo;
    eng::Ref<eng::Text> txtVideoTip;
    PoolManager photoItemPool;
    std::vector<eng::Ref<PhotoItem>> _list_photoitem;

    const std::shared_ptr<PhotoBarData>& Data() const { return _data; }

    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    void OnClickedUnlockBar();
    /// Puts an empty slot in the place of `item`, a slot of this album; false when it is not one.
    bool ReplaceWithEmpty(PhotoItem* item);

protected:
    void DeclareBindings() override;

private:
    void ShowLock();
    void FillSlots();
    std::shared_ptr<PhotoBarData> _data;
};
