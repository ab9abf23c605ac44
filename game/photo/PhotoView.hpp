#pragma once
#include "engine/core/Ref.hpp"
#include "engine/io/Files.hpp"
#include "game/data/GoodsData.hpp"
#include "game/data/PhotoItemData.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class Button;
class Image;
class Node;
class Text;
}  // namespace eng
class CustomItem;
class DecorateItem;
class RoleBody;
struct DressData;

/// What the dress-up screen hands the photo studio: the character and the edit card it belongs to.
class PhotoViewData final : public ViewData {
public:
    std::shared_ptr<RoleBodyData> RoleData;
    /// The edit card being worked on; 0 for none.
    std::int32_t ID = 0;
};

/// The photo studio: the dressed character over a background, decorated with stickers from the
/// list; the camera button takes a photo of that scene alone, keeps it in the gallery, and lets it
/// come out of the camera; the developed photo can be saved to the device, shared, looked at in the
/// gallery, or the player goes home.
class PhotoView final : public ViewBase {
public:
    static constexpr const char* kClassName = "PhotoView";
    const char* TypeName() const override { return kClassName; }
    /// The photo's slide out of the camera, from the flash to its end.
    static constexpr float kFlashSeconds = 0.4f;
    static constexpr float kDropSeconds = 0.3f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kCurlDelay = 0.5f;

    eng::Ref<eng::Node> goContent;
    eng::Ref<eng::Image> imgBg, imgLight, imgBorder;
    eng::Ref<eng::Button> btnBg;
    eng::Ref<eng::Node> goPhotoRole, goSticker;
    eng::Ref<eng::Text> txtTitle;
    eng::Ref<eng::Node> goItemList, itemContent;
    eng::Ref<eng::Button> btnSave, btnBack;
    eng::Ref<eng::Node> goPicture, ImgPicture;
    eng::Ref<eng::Image> imgPicBg;
    eng::Ref<eng::Node> goPicButton;
    eng::Ref<eng::Button> BtnDownload, BtnShare, BtnAlbum, BtnBack, BtnSaveRole;
    eng::Ref<eng::Image> imgScreenLight;
    eng::Ref<eng::Animator> EffAnim;
    eng::Ref<RoleBody> _photoRole;
    PoolManager customItemPool;
    PoolManager decoPool;

    std::vector<eng::Ref<DecorateItem>> _listDecoItem;
    std::map<std::int32_t, eng::Ref<CustomItem>> Itemcache;

    const std::string& PhotoFilePath() const { return _photoFilePath; }
    const eng::Bytes& PhotoFileBytes() const { return _photoFileBytes; }
    const std::shared_ptr<PhotoViewData>& Data() const { return _data; }
    /// Whether a photo is being taken or coming out of the camera now.
    bool IsBusy() const { return busy_; }

    void Open(const ViewDataPtr& data) override;
    /// Opens the rating prompt the first time; gives the cells and stickers back.
    void Close() override;
    void RegisterButtons() override;

    /// Switches the sticker cell of `dressid` on or off, with its notification.
    void FreshToggle(std::int32_t dressid, bool ison);
    bool GetIsContainID(std::int32_t id) const;
    DecorateItem* GetItemByID(std::int32_t id) const;
    /// The placed stickers as stored records, in placing order.
    std::vector<GoodsData> GetDecoDataList() const;
    /// Takes `sticker` off the scene (its cell shows off), whatever its cell shows now.
    void RemoveSticker(DecorateItem* sticker);

    void OnClickedSticker(const DressData* ddt, bool ison);
    void ShowPictureMode();
    void OnClickedBack();
    void OnClickedPhotoBack();
    void OnClickedDownload();
    void OnClickedShare();
    void OnClickedAlbum();
    void OnClickedBg();

    /// The one text the album-full prompt shows for `count` stored photos: 10073 once every album
    /// there can be is full, else 10074; "" while there is room in the open albums.
    static std::string FullPromptCode(std::int64_t count, std::int32_t openAlbums);

protected:
    void DeclareBindings() override;

private:
    void InitItems();
    void OnFreshBg();
    void EditLayout();
    void CaptureLayout();
    void FinalLayout();
    void OnPhotoTaken(const std::string& path, const eng::Bytes* bytes, std::shared_ptr<PhotoItemData> record);
    void OnFreshPhoto(const eng::Bytes& bytes);
    void ShowPictureAppear(std::function<void()> cb);
    void PlaceSticker(std::int32_t dressID);
    void DropSticker(DecorateItem* sticker);

    std::shared_ptr<PhotoViewData> _data;
    std::shared_ptr<RoleBodyData> shownRole_;
    std::string _photoFilePath;
    eng::Bytes _photoFileBytes;
    bool busy_ = false;
};
