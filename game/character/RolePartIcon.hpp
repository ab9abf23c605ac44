#pragma once
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/GoodsType.hpp"
#include "game/data/OrderedMap.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/data/ViewData.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
class Mask;
class Material;
class Node;
}  // namespace eng

/// The item a part icon shows.
class RolePartIconData : public ViewData {
public:
    RolePartIconData() = default;
    explicit RolePartIconData(std::int32_t dressID) : DressID(dressID) {}
    std::int32_t DressID = 0;
};

/// One catalogue item on its own, as the reward cards and dialogs show it: the item's pieces in a
/// holder for its category, placed and scaled by the item's icon settings, recoloured like the
/// character's clothes and clipped by the frame once every picture is in. A holder with a single
/// picture slot shows the item's extra icon instead. Shown with ReView(RolePartIconData{id}).
class RolePartIcon final : public ViewBase {
public:
    static constexpr const char* kClassName = "RolePartIcon";
    const char* TypeName() const override { return kClassName; }

    using ImageList = std::vector<eng::Ref<eng::Image>>;

    // Set up by the icon template.
    eng::Ref<eng::Mask> ItemMask;
    std::shared_ptr<eng::Sprite> SprSpace;
    /// The category holders, in the order of the holder table.
    std::vector<eng::Ref<eng::Node>> ListGoPart;
    ImageList ListImgBg, ListImgLight, ListImgBody, ListImgProp, ListImgTop, ListImgWing, ListImgDress, ListImgSkirts,
        ListImgPants, ListImgHat, ListImgHair, ListImgUnderwear, ListImgBlusher, ListImgEyes, ListImgEyeshadow,
        ListImgEyeliner, ListImgEyebrow, ListImgEyelash, ListImgLipstick, ListImgSocks, ListImgGloves,
        ListImgEarrings, ListImgShoes, ListImgOversleeve, ListImgNecklace, ListImgBracelet, ListImgBelt, ListImgBag,
        ListImgGlasses, ListImgSticker;
    /// The colourable material every image of the icon shares (one item is shown at a time).
    std::shared_ptr<eng::Material> IconMaterial;

    struct ImageListField {
        GoodsType gty;
        const char* key;
        ImageList RolePartIcon::*list;
    };
    /// Every category's image list, by the name the template uses.
    static const ImageListField kImageLists[30];

    const std::shared_ptr<RolePartIconData>& Data() const { return _data; }

    void Awake() override;
    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;

    /// Draws the item of Data().
    void OnFresh();
    /// Colour values on one image's material (nothing without three values or a custom material).
    void OnFreshShaderProperty(eng::Image* img, const std::vector<float>* val);
    /// The default colour (0, 1, 1) on one image's material.
    void OnResetShaderProperty(eng::Image* img);

    /// The holder of a category; null when it has none.
    eng::Node* HolderOf(GoodsType gty) const;
    /// The image list of a category; null when it has none.
    const ImageList* ImagesOf(GoodsType gty) const;

private:
    void EnsureCreated();
    void FillMaps();
    void EnableMask();

    OrderedMap<GoodsType, ImageList*> _dicImgs;
    OrderedMap<GoodsType, int> _dicType;
    std::shared_ptr<RolePartIconData> _data;
    bool created_ = false;
    /// Grows with every OnFresh, so that a picture of an item shown before is recognised.
    std::uint64_t showing_ = 0;
};
