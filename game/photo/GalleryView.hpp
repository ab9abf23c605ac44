#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>

namespace eng {
class Button;
class Image;
class Node;
class ScrollRect;
class Text;
}  // namespace eng
class PhotoItem;
class PhotoBar;

/// The gallery: every slot of the open albums as a thumbnail redrawn from its record, the next
/// locked album below them, and the photo itself in a panel with close, delete, save and share.
class GalleryView final : public ViewBase {
public:
    static constexpr const char* kClassName = "GalleryView";
    const char* TypeName() const override { return kClassName; }
    /// The locked album joins the list this long after the slots.
    static constexpr float kBarDelay = 0.4f;

    eng::Ref<eng::Node> goGallery;
    eng::Ref<eng::Text> txtTitle;
    eng::Ref<eng::Image> imgPhotoBg;
    eng::Ref<eng::ScrollRect> srollPhoto;
    eng::Ref<eng::Node> goPhotoList, goItemList;
    eng::Ref<eng::Button> btnBack;
    eng::Ref<eng::Node> goPicture;
    eng::Ref<eng::Image> imgPic;
    eng::Ref<eng::Button> btnPicClose, btnRemove, btnShare, btnDownload, btnSaveRole;
    eng::Ref<eng::Text> txtPic;
    PoolManager photoBarPool, photoItemPool, decoPool;

    /// The thumbnail shown in the panel; null when the panel is closed.
    PhotoItem* CurShowItem() const { return _curShowItem.Get(); }
    /// The locked album at the end of the list; null when every album is open.
    PhotoBar* LockedBar() const { return lockedBar_.Get(); }

    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;

    void ShowPicView(PhotoItem* item);
    void OnClickedRemove();
    void OnClickedDownload();
    void OnClickedShare();
    void OnUnlockPhotoBar();

protected:
    void DeclareBindings() override;

private:
    void InitPhotoList();
    void AskRemove();
    eng::Ref<PhotoItem> _curShowItem;
    eng::Ref<PhotoBar> lockedBar_;
};
