/*
 * Draws one catalogue item by showing its category's holder and loading a picture into each of
 * that category's image slots. Awake, Init and Open first give the slots a placeholder sprite and
 * material; Awake and Init then fill the two maps that turn a category into its holder and image
 * list. Open stores the data, turns the mask off and calls OnFresh, which loads pictures through
 * TextureTool and turns the mask on again. Late pictures are matched against showing_, so the item
 * drawn last wins.
 */
#include "game/character/RolePartIcon.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"

namespace {

constexpr const char* kTag = "RolePartIcon";

/// Holder positions in ListGoPart.
constexpr GoodsType kHolders[] = {
    GoodsType::Hair,      GoodsType::BackGround, GoodsType::Body,      GoodsType::Underwear, GoodsType::Socks,
    GoodsType::Top,       GoodsType::Pants,      GoodsType::Skirts,    GoodsType::Dress,     GoodsType::Shoes,
    GoodsType::Gloves,    GoodsType::Oversleeve, GoodsType::Bag,       GoodsType::Hat,       GoodsType::Glasses,
    GoodsType::Necklace,  GoodsType::Earrings,   GoodsType::Bracelet,  GoodsType::Belt,      GoodsType::Prop,
    GoodsType::Wing,      GoodsType::Light,      GoodsType::Blusher,   GoodsType::Eyes,      GoodsType::Eyeshadow,
    GoodsType::Eyeliner,  GoodsType::Eyelash,    GoodsType::Eyebrow,   GoodsType::Lipstick,  GoodsType::Sticker,
};

constexpr float kDefaultColour[3] = {0, 1, 1};

// Filters the materials that may be recoloured: a null image, an image without material and the
// stock "UI/Default" shader all give null. The image keeps ownership, so the pointer is good only
// while the image holds that material.
eng::Material* CustomMaterial(const eng::Image* img) {
    if (!img || !img->material || img->material->shader() == "UI/Default") return nullptr;
    return img->material.get();
}

// Writes three consecutive properties starting at kHueIndex. A material whose property list ends
// early takes the values that fit: with kHueIndex + 2 properties the first two are set and the
// third is dropped. Properties without a name are skipped.
void SetColourValues(eng::Material& material, const float (&val)[3]) {
    for (int k = 0; k < 3; ++k) {
        const int index = eng::Material::kHueIndex + k;
        if (index >= material.propertyCount()) break;
        if (!material.GetPropertyName(index).empty()) material.SetFloat(index, val[k]);
    }
}

}  // namespace

// Row order is free, because lookups go by gty: Hair is row 10 here but position 0 in kHolders.
// ForeGround is in neither table, so such an item gets no holder and no images. Keep the bound
// equal to the number of rows; a missing row would be zero-filled and its null list pointer
// dereferenced in EnsureCreated.
const RolePartIcon::ImageListField RolePartIcon::kImageLists[30] = {
    {GoodsType::BackGround, "ListImgBg", &RolePartIcon::ListImgBg},
    {GoodsType::Light, "ListImgLight", &RolePartIcon::ListImgLight},
    {GoodsType::Body, "ListImgBody", &RolePartIcon::ListImgBody},
    {GoodsType::Prop, "ListImgProp", &RolePartIcon::ListImgProp},
    {GoodsType::Top, "ListImgTop", &RolePartIcon::ListImgTop},
    {GoodsType::Wing, "ListImgWing", &RolePartIcon::ListImgWing},
    {GoodsType::Dress, "ListImgDress", &RolePartIcon::ListImgDress},
    {GoodsType::Skirts, "ListImgSkirts", &RolePartIcon::ListImgSkirts},
    {GoodsType::Pants, "ListImgPants", &RolePartIcon::ListImgPants},
    {GoodsType::Hat, "ListImgHat", &RolePartIcon::ListImgHat},
    {GoodsType::Hair, "ListImgHair", &RolePartIcon::ListImgHair},
    {GoodsType::Underwear, "ListImgUnderwear", &RolePartIcon::ListImgUnderwear},
    {GoodsType::Blusher, "ListImgBlusher", &RolePartIcon::ListImgBlusher},
    {GoodsType::Eyes, "ListImgEyes", &RolePartIcon::ListImgEyes},
    {GoodsType::Eyeshadow, "ListImgEyeshadow", &RolePartIcon::ListImgEyeshadow},
    {GoodsType::Eyeliner, "ListImgEyeliner", &RolePartIcon::ListImgEyeliner},
    {GoodsType::Eyebrow, "ListImgEyebrow", &RolePartIcon::ListImgEyebrow},
    {GoodsType::Eyelash, "ListImgEyelash", &RolePartIcon::ListImgEyelash},
    {GoodsType::Lipstick, "ListImgLipstick", &RolePartIcon::ListImgLipstick},
    {GoodsType::Socks, "ListImgSocks", &RolePartIcon::ListImgSocks},
    {GoodsType::Gloves, "ListImgGloves", &RolePartIcon::ListImgGloves},
    {GoodsType::Earrings, "ListImgEarrings", &RolePartIcon::ListImgEarrings},
    {GoodsType::Shoes, "ListImgShoes", &RolePartIcon::ListImgShoes},
    {GoodsType::Oversleeve, "ListImgOversleeve", &RolePartIcon::ListImgOversleeve},
    {GoodsType::Necklace, "ListImgNecklace", &RolePartIcon::ListImgNecklace},
    {GoodsType::Bracelet, "ListImgBracelet", &RolePartIcon::ListImgBracelet},
    {GoodsType::Belt, "ListImgBelt", &RolePartIcon::ListImgBelt},
    {GoodsType::Bag, "ListImgBag", &RolePartIcon::ListImgBag},
    {GoodsType::Glasses, "ListImgGlasses", &RolePartIcon::ListImgGlasses},
    {GoodsType::Sticker, "ListImgSticker", &RolePartIcon::ListImgSticker},
};

// Runs its body once per object, whichever of Awake, Init or Open comes first. Sprites and
// materials the template already set are kept; just the gaps are filled.
void RolePartIcon::EnsureCreated() {
    if (created_) return;
    created_ = true;
    if (!SprSpace) {
        auto empty = std::make_shared<eng::Sprite>();
        empty->name = "SprSpace";
        SprSpace = empty;
    }
    for (const auto& field : kImageLists)
        for (auto& ref : this->*field.list)
            if (eng::Image* img = ref.Get()) {
                if (!img->sprite) img->sprite = SprSpace;
                if (IconMaterial && !img->material) img->material = IconMaterial;
            }
}

// The image map stores addresses of this object's own list members, so the map belongs to this
// instance and must not be copied to another. Both maps are cleared first because Awake and Init
// each fill them.
void RolePartIcon::FillMaps() {
    _dicImgs.Clear();
    for (const auto& field : kImageLists) _dicImgs.Add(field.gty, &(this->*field.list));
    _dicType.Clear();
    for (int i = 0; i < int(std::size(kHolders)); ++i) _dicType.Add(kHolders[i], i);
}

void RolePartIcon::Awake() {
    EnsureCreated();
    FillMaps();
}

void RolePartIcon::Init(const ViewDataPtr& data) {
    EnsureCreated();
    ViewBase::Init(data);
    FillMaps();
}

void RolePartIcon::Open(const ViewDataPtr& data) {
    EnsureCreated();
    ViewBase::Open(data);
    _data = DataAs<RolePartIconData>(data);
    // The mask must go off before OnFresh, which may turn it on again before returning, for
    // example when no slot needs a picture.
    if (eng::Mask* mask = ItemMask.Get()) mask->SetEnabled(false);
    OnFresh();
}

// Goes from category to position to node. Body has position 2, so a ListGoPart with two entries
// gives null instead of reading past its end.
eng::Node* RolePartIcon::HolderOf(GoodsType gty) const {
    const int* index = _dicType.Find(gty);
    if (!index || *index < 0 || size_t(*index) >= ListGoPart.size()) return nullptr;
    return ListGoPart[size_t(*index)].Get();
}

// The result points into this object and may be an empty list, which OnFresh checks separately
// from null.
const RolePartIcon::ImageList* RolePartIcon::ImagesOf(GoodsType gty) const {
    ImageList* const* list = _dicImgs.Find(gty);
    return list ? *list : nullptr;
}

void RolePartIcon::EnableMask() {
    if (eng::Mask* mask = ItemMask.Get()) mask->SetEnabled(true);
}

void RolePartIcon::OnFresh() {
    // Raised before the early returns below, so that pictures still loading for the previous item
    // are rejected even when the new item cannot be shown.
    const std::uint64_t showing = ++showing_;
    Utils::SetAllChildVisible(&node(), false);
    if (!_data) {
        eng::Log::Error(kTag, fmt::format("{}: no item to show", node().Path()));
        return;
    }
    const DressConfig* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(_data->DressID) : nullptr;
    if (!item) {
        eng::Log::Error(kTag, fmt::format("item {} is not in the item table; the icon stays empty", _data->DressID));
        return;
    }
    const ImageList* images = ImagesOf(item->GoodsTy);
    eng::Node* holder = HolderOf(item->GoodsTy);
    if (!images || images->empty() || !holder) {
        eng::Log::Error(kTag, fmt::format("item {}: category {} has no holder or no images; the icon stays empty",
                                          item->ID, int(item->GoodsTy)));
        return;
    }
    // OnFresh has just hidden all children, so this is the one holder switched back on. With the y
    // flip below, a PartIconPos of (10, 25) places it at (10, -25).
    holder->SetActive(true);
    holder->rect.localScale = {item->PartIconScale, item->PartIconScale, 0};
    // The icon settings are measured on the doll canvas, whose y grows downwards.
    holder->rect.anchoredPosition = {item->PartIconPos.x, -item->PartIconPos.y};
    for (const auto& ref : *images)
        if (eng::Image* img = ref.Get()) {
            // Done for every slot before new loads start, so each slot begins with the placeholder
            // and one without a piece does not keep the previous item's picture.
            TextureTool::getInstance().DropPendingFor(img);
            img->sprite = SprSpace;
            // The material outlives the item shown before: an item without colour values must not
            // wear that item's colours.
            if (eng::Material* material = CustomMaterial(img)) SetColourValues(*material, kDefaultColour);
        }

    // The holder's child count, not the length of the image list, selects the extra-icon path.
    // Index 0 exists because an empty list has already returned, but its reference may be null;
    // colouring accepts that and loading is skipped.
    if (holder->childCount() == 1) {
        eng::Image* first = (*images)[0].Get();
        OnFreshShaderProperty(first, &item->ListHueVal);
        if (first) {
            // The callback captures its own copy of the name, so the error line does not depend on
            // the table row. The mask is enabled below without waiting for this picture.
            const std::string name = item->ImgExtraIcon;
            TextureTool::getInstance().LoadSprite(first, name, true,
                                                  [name](eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
                                                      if (!delivered) return;
                                                      if (picture)
                                                          delivered->sprite = std::move(picture);
                                                      else
                                                          eng::Log::Error(kTag, fmt::format("extra icon '{}' is missing", name));
                                                  });
        }
        EnableMask();
        return;
    }

    // Counted per showing: a picture of an item shown before must neither count nor colour.
    auto counter = std::make_shared<size_t>(0);
    // Every slot counts once towards this total, either in the loop when it needs no load or in
    // its callback. With piece ids {5, 0, 7}, both found, slot 1 counts in the loop and the two
    // callbacks supply the rest; the last of the three enables the mask.
    const size_t total = images->size();
    const PieceConfig* pieces = Global::GetData<PieceConfig>();
    // An item with more pieces than images draws none of them: 3 pieces for 2 images makes both
    // slots count as done and the mask goes on at once.
    const bool fits = images->size() >= item->ContainPieceID.size();
    const std::int32_t id = item->ID;
    // Copied so that each callback owns its colour values, however late it runs.
    const std::vector<float> hue = item->ListHueVal;
    eng::Ref<RolePartIcon> self(this);
    for (size_t i = 0; i < total; ++i) {
        // Slots beyond the item's piece list get id 0, which is treated as deliberately empty and
        // not logged.
        const std::int32_t pieceId = i < item->ContainPieceID.size() ? item->ContainPieceID[i] : 0;
        const PieceData* piece = pieceId > 0 && pieces ? pieces->GetDataByID(pieceId) : nullptr;
        eng::Image* img = (*images)[i].Get();
        // The slot keeps its placeholder but still has to count, or the mask would stay off.
        if (!piece || !fits || !img) {
            if (pieceId > 0 && !piece)
                eng::Log::Error(kTag, fmt::format("piece {} of item {} is not in the piece table", pieceId, id));
            if (++*counter >= total) EnableMask();
            continue;
        }
        TextureTool::getInstance().LoadSprite(
            img, piece->ImgName, item->IsLocalRes,
            [self, showing, counter, total, id, hue](eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
                // The view may be gone when the picture arrives, so it is looked up again. If the
                // item was drawn as showing 4 and another has since raised showing_ to 5, this
                // callback returns without touching sprite, colour or counter.
                RolePartIcon* me = self.Get();
                if (!me || me->showing_ != showing) return;
                if (delivered && picture) delivered->sprite = std::move(picture);
                eng::Log::Info(kTag, fmt::format("item {} colour values {}", id, fmt::join(hue, ", ")));
                // Colouring and counting also happen when the picture is null, so one failed load
                // does not keep the mask off.
                me->OnFreshShaderProperty(delivered, &hue);
                if (++*counter >= total) me->EnableMask();
            });
    }
}

// Fewer than three values change nothing, which after OnFresh leaves the default colour in place;
// values past the third are ignored. Images sharing IconMaterial are all recoloured by one call.
void RolePartIcon::OnFreshShaderProperty(eng::Image* img, const std::vector<float>* val) {
    if (!val || val->size() < 3) return;
    eng::Material* material = CustomMaterial(img);
    if (!material) return;
    const float values[3] = {(*val)[0], (*val)[1], (*val)[2]};
    SetColourValues(*material, values);
}

// Writes the same values OnFresh applies before loading. A null image or a stock material is left
// alone, though the log line is still written.
void RolePartIcon::OnResetShaderProperty(eng::Image* img) {
    eng::Log::Info(kTag, "衣服使用默认色值");
    eng::Material* material = CustomMaterial(img);
    if (!material) return;
    SetColourValues(*material, kDefaultColour);
}
