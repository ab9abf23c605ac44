/*
 * Draws a dressed character from a record of item ids per category. Open and OnFreshDress walk the
 * record; an id goes through SetDress to OnSetDressOnPart, which asks for one picture per layer,
 * and OnPieceArrived counts them in and then runs masks and shine for dress-up items. Clearing a
 * category falls back to its default item, and putting an item on clears the categories it
 * excludes, so the two call each other. Masks, opacity and hair colour are read back from the
 * record in _data, so it is written before they are refreshed. EnsureCreated has to run before
 * layers and materials are used.
 */
#include "game/character/RoleBody.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Random.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/tween/Tween.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTag = "RoleBody";
// Shared by the shine's sweep, the timer that ends it and the sparkle that follows, so the sweep
// finishes as its timer fires. Shine and sparkle together take two seconds.
constexpr float kEffectSeconds = 1.f;
// How long a character keeps its previous look while pieces of the next are still downloading.
constexpr float kHoldSeconds = 5.f;
constexpr float kSparkleCover = 95.f;
constexpr const char* kShinePhase = "_ShinePhase";

/// The clothing categories and the material each one shares among its layers.
struct MaterialSlot {
    GoodsType gty;
    size_t material;
};
// The number is an index into Materials, so the template's list must keep this order. The layers
// of a category share one material object: a hue or shine set through one layer shows on them all.
constexpr MaterialSlot kMaterialSlots[] = {
    {GoodsType::Dress, 0}, {GoodsType::Hair, 1},   {GoodsType::Pants, 2},     {GoodsType::Shoes, 3},
    {GoodsType::Skirts, 4}, {GoodsType::Top, 5}, {GoodsType::Underwear, 6},
};

bool IsClothing(GoodsType gty) {
    for (const auto& slot : kMaterialSlots)
        if (slot.gty == gty) return true;
    return false;
}

/// A material that can take colour values and the shine: any but the plain image material.
eng::Material* CustomMaterial(const eng::Image* img) {
    if (!img || !img->material) return nullptr;
    if (img->material->shader() == "UI/Default") return nullptr;
    return img->material.get();
}

/// Categories make-up mode hides, because they cover the face and neck.
/// The body's layers of the make-up close-up (hidden outside make-up mode): the pulled-back hair,
/// the robe and the hair band.
constexpr size_t kFirstCloseUpBodyLayer = 2, kEndCloseUpBodyLayer = 5;
// Index into ListImgBody. The close-up layers are 2, 3 and 4; the end value 5 is exclusive.
constexpr size_t kCloseUpHairLayer = 2;
// Has to match the Hair row of kMaterialSlots.
constexpr size_t kHairMaterial = 1;
// Body is not listed because only some of its layers depend on the mode; LayerShownIn tells those
// apart by index.
constexpr GoodsType kHiddenInMakeUp[] = {GoodsType::Hair,  GoodsType::Hat,      GoodsType::Top,     GoodsType::Underwear,
                                         GoodsType::Dress, GoodsType::Necklace, GoodsType::Earrings};

std::string LayerName(const eng::Image* img) { return img ? img->node().Path() : std::string("(gone)"); }

}  // namespace

/// One OnSetDressOnPart: how many pictures it asked for and how many came back. The item's fields
/// are copied so that a late picture never reads a table that was replaced meanwhile.
struct RoleBody::DressCall {
    std::int32_t id = 0;
    GoodsType gty{};
    PrimpType primp = PrimpType::DressUp;
    std::vector<float> hue;
    std::int32_t effIndex = 0;
    // Rises as loads are issued, so it is the full number only once the loop in OnSetDressOnPart
    // is through.
    int requested = 0;
    int completed = 0;
    /// Some picture was superseded by a later dressing of its layer: the item is no longer worn
    /// there, so its masks and shine are not run.
    bool superseded = false;
};

// Built on the first call and then shared by the bodies whose template names no SprSpace, so it
// must not be altered through one of them.
std::shared_ptr<eng::Sprite> RoleBody::EmptyPicture() {
    static const std::shared_ptr<eng::Sprite> empty = [] {
        auto s = std::make_shared<eng::Sprite>();
        s->name = "SprSpace";
        return s;
    }();
    return empty;
}

void RoleBody::Awake() { EnsureCreated(); }

void RoleBody::EnsureCreated() {
    // Awake, Init and Open all come here; whichever is first does the work and the others return
    // at once.
    if (created_) return;
    created_ = true;
    if (!SprSpace) SprSpace = EmptyPicture();
    // The order counts. Materials are cloned before ChangeMtrHue hands them to the layers, or the
    // layers would keep the originals and the sweep, which runs on Materials, would not reach
    // them. The close-up hair then makes its own copy from the cloned hair material.
    CloneMaterials();
    ChangeMtrHue();
    FreshCloseUpHair();
    // Without this cache layersCache_ stays empty and HoldWhileLoading does nothing: pictures then
    // show one by one as they come in.
    if (eng::Node* layers = node().Find("Layers")) layersCache_ = eng::Ref<eng::SubtreeCache>(layers->GetComponent<eng::SubtreeCache>());
    if (eng::SubtreeCache* layers = layersCache_.Get()) layers->keepsLastFrame = true;  // for HoldWhileLoading
    FillDicImgs();
    // An image without a picture would draw a white box: every layer starts empty.
    for (auto& [gty, list] : _dicImgs)
        for (auto& ref : *list)
            if (CustomImage* img = ref.Get(); img && !img->sprite) img->sprite = SprSpace;
    // Masks start switched off with the empty picture. DriveMask assigns SprSpace, so this has to
    // come after the fallback for it above.
    for (MaskList* masks : {&ListMaskTop, &ListMaskPants, &ListMaskHair, &ListMaskUnderwear})
        for (auto& ref : *masks)
            if (eng::Mask* mask = ref.Get()) DriveMask(mask, false, nullptr);
}

void RoleBody::CloneMaterials() {
    // Each body works on its own copies, so its hue and shine stay off other characters made from
    // the same materials. Null entries stay in place to keep the indices right.
    for (auto& material : Materials)
        if (material) material = material->Clone();
}

void RoleBody::ChangeMtrHue() {
    for (const auto& slot : kMaterialSlots) {
        // A short or incomplete Materials list costs only the category concerned. Its layers keep
        // the material they have, and the loop goes on.
        if (slot.material >= Materials.size() || !Materials[slot.material]) {
            eng::Log::Error(kTag, fmt::format("{}: no clothing material {}; that category keeps the plain image material",
                                              node().Path(), slot.material));
            continue;
        }
        // No hue is set here: the layers are only pointed at their category's material. The values
        // follow in OnFreshShaderProperty when pictures arrive.
        if (ImageList* list = MutableImgList(slot.gty))
            for (auto& ref : *list)
                if (CustomImage* img = ref.Get()) img->material = Materials[slot.material];
    }
}

void RoleBody::FreshCloseUpHair() {
    CustomImage* img = kCloseUpHairLayer < ListImgBody.size() ? ListImgBody[kCloseUpHairLayer].Get() : nullptr;
    if (!img) return;
    // Made once and then reused. The close-up needs a copy of its own because the shine is
    // switched on in the shared hair material, and the pulled-back hair would light up with it.
    if (!closeUpHairMaterial_) {
        if (kHairMaterial >= Materials.size() || !Materials[kHairMaterial]) return;  // logged by ChangeMtrHue
        closeUpHairMaterial_ = Materials[kHairMaterial]->Clone();
        closeUpHairMaterial_->DisableKeyword(eng::Material::kShineKeyword);
    }
    img->material = closeUpHairMaterial_;
    // The close-up is drawn in the default brown: a card with no hair, or a hair item without
    // colour values, shows it as drawn.
    std::vector<float> values = {0.f, 1.f, 1.f};
    const DressConfig* dress = Global::GetData<DressConfig>();
    const std::int32_t id = Entry(GoodsType::Hair);
    // Reads the Hair entry, so callers write the record first. An item with ListHueVal {0.5, 0.8,
    // 1.1} gives those three values; id 0, an unknown id or a list of two leaves 0, 1, 1.
    if (const DressData* hair = id > 0 && dress ? dress->GetDataByID(id) : nullptr; hair && hair->ListHueVal.size() >= 3)
        values.assign(hair->ListHueVal.begin(), hair->ListHueVal.begin() + 3);
    for (int k = 0; k < 3; ++k) {
        const int index = eng::Material::kHueIndex + k;
        if (index < closeUpHairMaterial_->propertyCount()) closeUpHairMaterial_->SetFloat(index, values[size_t(k)]);
    }
}

RoleBody::ImageList* RoleBody::MutableImgList(GoodsType gty) {
    // BackGround and ForeGround have no layers on the body and give null, which callers must
    // check. There is no default label, so a compiler can warn about a category added to the enum;
    // the return after the switch covers values outside it.
    switch (gty) {
        case GoodsType::Light: return &ListImgLight;
        case GoodsType::Body: return &ListImgBody;
        case GoodsType::Prop: return &ListImgProp;
        case GoodsType::Top: return &ListImgTop;
        case GoodsType::Wing: return &ListImgWing;
        case GoodsType::Dress: return &ListImgDress;
        case GoodsType::Skirts: return &ListImgSkirts;
        case GoodsType::Pants: return &ListImgPants;
        case GoodsType::Hat: return &ListImgHat;
        case GoodsType::Hair: return &ListImgHair;
        case GoodsType::Underwear: return &ListImgUnderwear;
        case GoodsType::Blusher: return &ListImgBlusher;
        case GoodsType::Eyes: return &ListImgEyes;
        case GoodsType::Eyeshadow: return &ListImgEyeshadow;
        case GoodsType::Eyeliner: return &ListImgEyeliner;
        case GoodsType::Eyebrow: return &ListImgEyebrow;
        case GoodsType::Eyelash: return &ListImgEyelash;
        case GoodsType::Lipstick: return &ListImgLipstick;
        case GoodsType::Socks: return &ListImgSocks;
        case GoodsType::Gloves: return &ListImgGloves;
        case GoodsType::Earrings: return &ListImgEarrings;
        case GoodsType::Shoes: return &ListImgShoes;
        case GoodsType::Oversleeve: return &ListImgOversleeve;
        case GoodsType::Necklace: return &ListImgNecklace;
        case GoodsType::Bracelet: return &ListImgBracelet;
        case GoodsType::Belt: return &ListImgBelt;
        case GoodsType::Bag: return &ListImgBag;
        case GoodsType::Glasses: return &ListImgGlasses;
        case GoodsType::Sticker: return &ListImgSticker;
        case GoodsType::BackGround:
        case GoodsType::ForeGround: return nullptr;
    }
    return nullptr;
}

const RoleBody::ImageList* RoleBody::GetImgList(GoodsType gty) const {
    // Reuses the one switch. The cast only allows the call, and the list goes out as const again.
    return const_cast<RoleBody*>(this)->MutableImgList(gty);
}

void RoleBody::FillDicImgs() {
    static constexpr GoodsType kOrder[] = {
        GoodsType::Light,     GoodsType::Body,      GoodsType::Prop,     GoodsType::Top,      GoodsType::Wing,
        GoodsType::Dress,     GoodsType::Skirts,    GoodsType::Pants,    GoodsType::Hat,      GoodsType::Hair,
        GoodsType::Underwear, GoodsType::Blusher,   GoodsType::Eyes,     GoodsType::Eyeshadow, GoodsType::Eyeliner,
        GoodsType::Eyebrow,   GoodsType::Eyelash,   GoodsType::Lipstick, GoodsType::Socks,    GoodsType::Gloves,
        GoodsType::Earrings,  GoodsType::Shoes,     GoodsType::Oversleeve, GoodsType::Necklace, GoodsType::Bracelet,
        GoodsType::Belt,      GoodsType::Bag,       GoodsType::Glasses,  GoodsType::Sticker};
    // Cleared first because EnsureCreated and Init both fill it. The entries point at this
    // object's own lists, and the loops over _dicImgs dereference them unchecked, so kOrder may
    // hold only categories for which MutableImgList gives a list.
    _dicImgs.Clear();
    for (GoodsType gty : kOrder) _dicImgs.Add(gty, MutableImgList(gty));
}

void RoleBody::Init(const ViewDataPtr& data) {
    EnsureCreated();
    ViewBase::Init(data);
    // Null when the data is not a RoleBodyData; the dressing methods then return without doing
    // anything. Init only stores the record and applies its scale, while Open draws it.
    _data = ViewDataAs<RoleBodyData>(data);
    if (!_data) {
        eng::Log::Error(kTag, fmt::format("{}: Init without a character record", node().Path()));
    } else {
        node().rect.localScale.x = _data->scale;
        node().rect.localScale.y = _data->scale;
    }
    FillDicImgs();
}

void RoleBody::Open(const ViewDataPtr& data) {
    EnsureCreated();
    ViewBase::Open(data);
    _data = DataAs<RoleBodyData>(data);
    // Effects of an earlier showing are ended before the record is checked, so a failed Open
    // leaves none running.
    HideLightParticle();
    HideMakeUpEffect();
    HideAllPartShine();
    if (!_data) {
        eng::Log::Error(kTag, fmt::format("{}: Open without a character record; nothing is drawn", node().Path()));
        return;
    }
    // Off while the recorded look is put on, so that redrawing it plays no make-up effects.
    // ShowMode goes before the dressing because OnSetDressOnPart looks at whether a layer is
    // active to choose how its picture is loaded.
    _is_show_makeup_effect = false;
    ShowMode(_data->primpType);
    OnFreshDress();
    OnFreshLight();
    _is_show_makeup_effect = true;
}

// 0 means nothing is worn; it is also the answer without a record or without an entry.
std::int32_t RoleBody::Entry(GoodsType gty) const { return _data ? _data->dicBodyID.Get(gty, 0) : 0; }

// ---- Dressing -----------------------------------------------------------------------------------

void RoleBody::SetDress(std::int32_t id) {
    const DressConfig* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(id) : nullptr;
    if (!item) {
        eng::Log::Error(kTag, fmt::format("item {} is not in the item table; nothing is put on", id));
        return;
    }
    // Stops before OnSetDressOnPart, so the background's entry in the record is left as it is.
    if (item->GoodsTy == GoodsType::BackGround) return;
    OnSetDressOnPart(id);
}

void RoleBody::OnSetDressOnPart(std::int32_t id) {
    const DressConfig* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(id) : nullptr;
    if (!item) {
        eng::Log::Error(kTag, fmt::format("item {} is not in the item table; nothing is put on", id));
        return;
    }
    if (!_data) return;
    if (item->PrimpTy == PrimpType::MakeUp && _is_show_makeup_effect) ShowMakeUpEffect(item->GoodsTy);
    // Written before anything is drawn: the close-up hair, the body's opacity index and the masks
    // all read the record.
    _data->dicBodyID[item->GoodsTy] = id;
    if (item->GoodsTy == GoodsType::Hair) FreshCloseUpHair();

    auto call = std::make_shared<DressCall>();
    call->id = id;
    call->gty = item->GoodsTy;
    call->primp = item->PrimpTy;
    call->hue = item->ListHueVal;
    call->effIndex = item->EffIndex;

    if (ImageList* list = MutableImgList(item->GoodsTy)) {
        const PieceConfig* pieces = Global::GetData<PieceConfig>();
        // All or nothing. With three pieces for two layers, both layers fall through to the last
        // branch below: they keep their pictures and only lose what was on its way to them.
        const bool fits = list->size() >= item->ContainPieceID.size();
        if (!fits)
            eng::Log::Error(kTag, fmt::format("item {} has {} pieces but its category has {} layers; no picture is loaded",
                                              id, item->ContainPieceID.size(), list->size()));
        // The worn body's index in the item table picks the opacity from the item's ListAlpha, so
        // the same item can be fainter on one body than on another.
        const float alpha = AlphaFor(item->ListAlpha, BodyIndex(dress));
        const bool isLocal = item->IsLocalRes;
        for (size_t i = 0; i < list->size(); ++i) {
            CustomImage* img = (*list)[i].Get();
            if (!img) continue;
            // A category with more layers than the item has pieces: the extra layers stay empty.
            const std::int32_t pieceId = i < item->ContainPieceID.size() ? item->ContainPieceID[i] : 0;
            if (pieceId <= 0) {
                ShowEmpty(img);
            } else if (const PieceData* piece = pieces ? pieces->GetDataByID(pieceId) : nullptr; piece && fits) {
                // Both counters go up before the load is issued, so a callback that runs before
                // LoadSprite returns finds its own request already counted.
                ++call->requested;
                // The answer may come after the body or the layer is gone. The callback therefore
                // keeps Refs and asks them again on arrival instead of holding raw pointers.
                eng::Ref<RoleBody> self(this);
                eng::Ref<CustomImage> layer(img);
                ++piecesOnTheirWay_;
                auto arrived = [self, call, layer, wait = holdGeneration_](eng::Image* delivered,
                                                                          std::shared_ptr<eng::Sprite> picture) {
                    RoleBody* me = self.Get();
                    if (!me) return;
                    // Only requests of the current generation are counted down. If the timer gives
                    // up on three pictures, the count becomes 0 and the generation goes from 0 to
                    // 1; a late one still carries 0 and is not subtracted, which would make the
                    // count negative.
                    if (wait == me->holdGeneration_) --me->piecesOnTheirWay_;
                    // The picture goes onto its layer before the hold is looked at again, so the
                    // hold is not lifted on a look that lacks its last piece.
                    me->OnPieceArrived(call, layer, delivered, std::move(picture));
                    me->HoldWhileLoading();
                };
                // A layer hidden in this mode (the close-up's own, outside make-up) need not have
                // its picture decoded before the character shows.
                if (isLocal && !img->node().activeSelf())
                    TextureTool::getInstance().LoadHiddenLocalSprite(img, piece->ImgName, std::move(arrived));
                else
                    TextureTool::getInstance().LoadSprite(img, piece->ImgName, isLocal, std::move(arrived));
            } else {
                if (!piece)
                    eng::Log::Error(kTag, fmt::format("piece {} of item {} is not in the piece table; {} keeps its picture",
                                                      pieceId, id, LayerName(img)));
                // Whatever was on its way to this layer belongs to the previous item.
                TextureTool::getInstance().DropPendingFor(img);
            }
            SetOpacity(img, alpha);
        }
    } else {
        eng::Log::Info(kTag, fmt::format("item {}: its category {} has no layers; only the record changes", id,
                                         int(item->GoodsTy)));
    }

    // Starts the hold if requests are still out. When all were answered during the loop, the count
    // is back at 0 and nothing is held for them.
    HoldWhileLoading();

    const TypeConfig* types = Global::GetData<TypeConfig>();
    const TypeData* type = types ? types->GetDataByID(item->GoodsTy) : nullptr;
    if (!type) return;
    // A copy, so the loop does not lean on the type table while clearing puts default items on and
    // comes back through this method.
    const std::vector<GoodsType> exclusions = type->ListExclusion;
    for (GoodsType other : exclusions) OnClearDressOnPart(other);
}

void RoleBody::HoldWhileLoading() {
    eng::SubtreeCache* layers = layersCache_.Get();
    if (!layers) return;
    const bool loading = piecesOnTheirWay_ > 0;
    // Acts only when loading starts or ends. Items put on during a hold do not restart the timer,
    // so the five seconds run from the first request.
    if (loading == layers->hold) return;
    layers->hold = loading;
    if (!loading) {
        if (holdTimer_) holdTimer_->Kill();
        holdTimer_.reset();
        return;
    }
    // A picture that never reports back (its loader gone) must not freeze the character: after
    // the longest a download may take, what has arrived is shown.
    eng::Ref<RoleBody> self(this);
    holdTimer_ = eng::Tween::DelayedCall(kHoldSeconds, [self] {
                     RoleBody* me = self.Get();
                     eng::SubtreeCache* held = me ? me->layersCache_.Get() : nullptr;
                     if (!held || !held->hold) return;
                     eng::Log::Error(kTag, fmt::format("{}: {} pictures of the look did not arrive in {} s; the character "
                                                       "shows what it has",
                                                       me->node().Path(), me->piecesOnTheirWay_, kHoldSeconds));
                     // These three belong together: the hold is lifted, the count starts afresh
                     // for later requests, and the new generation keeps the abandoned ones out of
                     // it.
                     held->hold = false;
                     me->piecesOnTheirWay_ = 0;
                     ++me->holdGeneration_;  // what arrives later is no longer waited for
                 })->SetTarget(this);
}

void RoleBody::OnPieceArrived(const std::shared_ptr<DressCall>& call, eng::Ref<CustomImage> layer,
                              eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
    CustomImage* img = layer.Get();
    // The tool hands back no image for a request that a later one for the same layer replaced.
    const bool superseded = img && !delivered;
    if (superseded) {
        call->superseded = true;
        eng::Log::Info(kTag, fmt::format("a picture of item {} reached {} after the layer was given something else; dropped",
                                         call->id, LayerName(img)));
    } else if (img) {
        if (picture)
            img->sprite = std::move(picture);
        else
            eng::Log::Error(kTag, fmt::format("no picture of item {} for {}; it keeps its previous picture", call->id,
                                              LayerName(img)));
    }
    // Every answer counts, also one without a picture, for a replaced request or for a layer that
    // is gone. Otherwise the item would never reach its last picture and its masks would not be
    // set.
    ++call->completed;
    // A superseded picture must not bring its hue along: the category's material is shared and by
    // then belongs to the later item.
    if (!superseded) OnFreshShaderProperty(call->gty, img, &call->hue);
    if (call->completed < call->requested) return;
    // Make-up items end here; masks and shine are for dress-up items.
    if (call->primp != PrimpType::DressUp) return;
    if (call->superseded) return;
    OnAdaptPart(call->gty, call->id, false);
    // The shine answers the player putting something on. A character redrawn for a photo or a
    // gallery thumbnail is shown as it was: a highlight would pale the garments' own colours
    // there, and the camera would keep it.
    if (_data && _data->primpType == PrimpType::Album) return;
    ShowShineEffect(call->gty, call->effIndex);
}

void RoleBody::ShowEmpty(CustomImage* img) {
    if (!img) return;
    // Dropped before the layer is emptied, or a picture still on its way could land on it
    // afterwards.
    TextureTool::getInstance().DropPendingFor(img);
    img->sprite = SprSpace;
}

void RoleBody::OnClearDressOnPart(GoodsType gty) {
    if (gty == GoodsType::BackGround || !_data) return;
    const TypeConfig* types = Global::GetData<TypeConfig>();
    const TypeData* type = types ? types->GetDataByID(gty) : nullptr;
    if (!type) {
        eng::Log::Info(kTag, fmt::format("category {} has no type record; it cannot be cleared", int(gty)));
        return;
    }
    // clearing_ is the stack of categories whose default is being put on. If the defaults of A and
    // B exclude each other, clearing A puts on A's default, which clears B, whose default clears A
    // again. A is then found on the stack and left empty, which ends the recursion.
    const bool reentered = std::find(clearing_.begin(), clearing_.end(), gty) != clearing_.end();
    _data->dicBodyID[gty] = type->DefID;
    // Passing true runs the masks even for a default id of 0: taking an item off must also lift
    // the clipping it caused on other garments.
    OnAdaptPart(gty, type->DefID, true);
    const std::int32_t entry = _data->dicBodyID.Get(gty, 0);
    if (entry >= 1) {
        const DressConfig* dress = Global::GetData<DressConfig>();
        if (reentered) {
            eng::Log::Error(kTag, fmt::format("the default items of category {} and a category it excludes exclude each "
                                              "other; category {} is left empty",
                                              int(gty), int(gty)));
        } else if (dress && dress->GetDataByID(entry)) {
            // On the stack only while the default goes on, so push and pop must stay paired. The
            // return skips the emptying below, which would wipe the pictures just requested.
            clearing_.push_back(gty);
            OnSetDressOnPart(entry);
            clearing_.pop_back();
            return;
        } else {
            // Keeping the previous item's pictures would show something the record no longer says.
            eng::Log::Error(kTag, fmt::format("default item {} of category {} is not in the item table; the category is "
                                              "left empty",
                                              entry, int(gty)));
        }
    }
    if (ImageList* list = MutableImgList(gty))
        for (auto& ref : *list) ShowEmpty(ref.Get());
    // Reached when there is no default to wear. The entry goes to 0 so that the record agrees with
    // the empty layers, and the close-up hair is refreshed only after that.
    _data->dicBodyID[gty] = 0;
    if (gty == GoodsType::Hair) FreshCloseUpHair();
}

void RoleBody::OnFreshDress() {
    if (!_data) return;
    // By position: putting one item on may change (or add) entries further on.
    for (size_t i = 0; i < _data->dicBodyID.size(); ++i) {
        // Copied out of the dictionary, because the calls below write to it and may make it grow.
        const auto [gty, id] = *(_data->dicBodyID.begin() + std::ptrdiff_t(i));
        if (gty == GoodsType::BackGround) continue;
        // An entry of 0 asks for the default: with a DefID of 12, the record holds 12 afterwards
        // and that item is worn.
        if (id < 1)
            OnClearDressOnPart(gty);
        else
            SetDress(id);
    }
}

void RoleBody::OnFreshLight() {
    const std::int32_t id = Entry(GoodsType::Light);
    if (id <= 0) {
        for (auto& ref : ListImgLight) ShowEmpty(ref.Get());
        return;
    }
    const DressConfig* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(id) : nullptr;
    if (!item) return;
    const PieceConfig* pieces = Global::GetData<PieceConfig>();
    // Runs to the shorter of the two lists: four pieces on two layers load the first two.
    for (size_t i = 0; i < item->ContainPieceID.size() && i < ListImgLight.size(); ++i) {
        const PieceData* piece = pieces ? pieces->GetDataByID(item->ContainPieceID[i]) : nullptr;
        CustomImage* img = ListImgLight[i].Get();
        if (!piece || !img) continue;
        // These loads stand apart from a DressCall: they do not count towards the hold and bring
        // no masks, shine or exclusions.
        TextureTool::getInstance().LoadSprite(img, piece->ImgName, item->IsLocalRes,
                                              [](eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
                                                  if (delivered && picture) delivered->sprite = std::move(picture);
                                              });
    }
}

void RoleBody::OnResetDress() {
    _is_show_makeup_effect = false;
    const float scale = _data ? _data->scale : 1.f;
    // A new record takes the place of the old one and only the scale is carried over. Whoever else
    // holds the old record keeps the previous look unchanged. The loop then dresses whatever
    // entries a fresh record starts with.
    _data = std::make_shared<RoleBodyData>();
    _data->scale = scale;
    for (size_t i = 0; i < _data->dicBodyID.size(); ++i) {
        const auto [gty, id] = *(_data->dicBodyID.begin() + std::ptrdiff_t(i));
        if (id < 1)
            OnClearDressOnPart(gty);
        else
            SetDress(id);
    }
    _is_show_makeup_effect = true;
}

void RoleBody::OnFreshShaderProperty(GoodsType gty, eng::Image* img, const std::vector<float>* val) {
    // A hue is three values; a shorter list leaves the material as it is.
    if (!val || val->size() < 3) return;
    eng::Material* material = CustomMaterial(img);
    // The category is checked as well as the material, so a layer outside kMaterialSlots is not
    // coloured even if it has a custom material.
    if (!material || !IsClothing(gty)) return;
    for (int k = 0; k < 3; ++k) {
        const int index = eng::Material::kHueIndex + k;
        if (index >= material->propertyCount()) break;
        if (!material->GetPropertyName(index).empty()) material->SetFloat(index, (*val)[size_t(k)]);
    }
}

void RoleBody::HidePart(GoodsType gty) {
    // Only the nodes are switched off; record and pictures stay. For the categories in
    // kHiddenInMakeUp, a later ShowMode sets the nodes again.
    if (ImageList* list = MutableImgList(gty))
        for (auto& ref : *list)
            if (CustomImage* img = ref.Get()) img->node().SetActive(false);
}

std::int32_t RoleBody::BodyIndex(const DressConfig* dress) const {
    return dress ? dress->GetIndexByID(Entry(GoodsType::Body)) : -1;
}

float RoleBody::AlphaFor(const std::vector<float>& listAlpha, std::int32_t bodyIndex) {
    // With {1, 0.8, 0.6}, body index 1 gives 0.8. An empty list, a negative index or one past the
    // end gives 1, fully opaque.
    if (listAlpha.empty() || bodyIndex < 0) return 1.f;
    return size_t(bodyIndex) < listAlpha.size() ? listAlpha[size_t(bodyIndex)] : 1.f;
}

void RoleBody::SetOpacity(eng::Image* img, float alpha) {
    if (img) img->color.a = alpha;
}

// ---- Shine, sparkle, make-up effects ------------------------------------------------------------

void RoleBody::ShowShineEffect(GoodsType gty, std::int32_t index) {
    ImageList* list = MutableImgList(gty);
    if (!list) return;
    // A second shine of the same category restarts the first (an item of two pieces shines twice).
    auto it = std::find_if(shines_.begin(), shines_.end(), [&](const Shine& s) { return s.gty == gty; });
    if (it == shines_.end()) {
        shines_.push_back({});
        it = shines_.end() - 1;
        it->gty = gty;
    }
    // A reference into shines_, so nothing further down in this method may add or remove entries.
    Shine& shine = *it;
    shine.index = index;
    // The old timer has to go too, or it would end the restarted shine too early.
    if (shine.pulse) shine.pulse->Kill();
    if (shine.timer) shine.timer->Kill();
    for (auto& ref : *list) {
        eng::Material* material = CustomMaterial(ref.Get());
        if (!material) continue;
        material->EnableKeyword(eng::Material::kShineKeyword);
        // EndShine switches off exactly the layers noted here; the search keeps a restarted shine
        // from listing a layer twice.
        if (std::find(shine.images.begin(), shine.images.end(), ref) == shine.images.end()) shine.images.push_back(ref);
    }
    // A band of light sweeps once across each piece over the second; the rest of the garment
    // keeps its colour, so a look dressed whole never turns pale.
    for (const auto& slot : kMaterialSlots) {
        // The sweep runs on the category's shared material, so one tween moves the band on all its
        // layers. A material without the phase property gets no sweep.
        if (slot.gty != gty || slot.material >= Materials.size() || !Materials[slot.material]) continue;
        std::shared_ptr<eng::Material> material = Materials[slot.material];
        const int phase = material->FindProperty(kShinePhase);
        if (phase < 0) continue;
        material->SetFloat(phase, 0.f);
        // The lambda owns a share of the material, so it stays alive as long as the tween does.
        shine.pulse = eng::Tween::Value(0.f, 1.f, kEffectSeconds, [material, phase](float t) { material->SetFloat(phase, t); })
                          ->SetEase(eng::Ease::Linear)
                          ->SetUpdate(true)
                          ->SetTarget(this);
    }
    eng::Ref<RoleBody> self(this);
    shine.timer = eng::Tween::DelayedCall(kEffectSeconds, [self, gty] {
                      if (RoleBody* me = self.Get()) me->EndShine(gty, true);
                  })->SetTarget(this);
}

void RoleBody::EndShine(GoodsType gty, bool sparkle) {
    auto it = std::find_if(shines_.begin(), shines_.end(), [&](const Shine& s) { return s.gty == gty; });
    if (it == shines_.end()) return;
    // Moved out and erased before the rest, so the work below does not depend on shines_. The
    // erasing is also what lets the loop in HideAllPartShine come to an end.
    Shine shine = std::move(*it);
    shines_.erase(it);
    if (shine.pulse) shine.pulse->Kill();
    if (shine.timer) shine.timer->Kill();
    for (auto& ref : shine.images)
        if (eng::Material* material = CustomMaterial(ref.Get())) material->DisableKeyword(eng::Material::kShineKeyword);
    if (!sparkle) return;
    const ImageList* list = MutableImgList(gty);
    // The index is the item's EffIndex and names the layer to sparkle over. With two layers, 0 and
    // 1 are accepted and 2 is logged.
    if (!list || shine.index < 0 || size_t(shine.index) >= list->size()) {
        eng::Log::Error(kTag, fmt::format("category {} has no layer {} to sparkle over", int(gty), shine.index));
        return;
    }
    ShowLightParticle((*list)[size_t(shine.index)].Get());
}

float RoleBody::ShineLevel(GoodsType gty) const {
    for (const auto& slot : kMaterialSlots) {
        if (slot.gty != gty || slot.material >= Materials.size() || !Materials[slot.material]) continue;
        // Read from the material and not from shines_, so it reports what is drawn. A shine that
        // is off, or a category without a material, gives 0.
        return Materials[slot.material]->shineOn() ? Materials[slot.material]->shineStrength() : 0.f;
    }
    return 0.f;
}

float RoleBody::ShinePhase(GoodsType gty) const {
    for (const auto& slot : kMaterialSlots) {
        if (slot.gty != gty || slot.material >= Materials.size() || !Materials[slot.material]) continue;
        // 0 can mean that the shine is off or that the sweep is just starting.
        return Materials[slot.material]->shineOn() ? Materials[slot.material]->shinePhase() : 0.f;
    }
    return 0.f;
}

// Running shines are ended with false, so no sparkle follows them. The pass over all layers then
// also clears the keyword on materials that have it on without an entry in shines_.
void RoleBody::HideAllPartShine() {
    while (!shines_.empty()) EndShine(shines_.front().gty, false);
    for (auto& [gty, list] : _dicImgs)
        for (auto& ref : *list)
            if (eng::Material* material = CustomMaterial(ref.Get())) material->DisableKeyword(eng::Material::kShineKeyword);
}

void RoleBody::ShowLightParticle(CustomImage* img) {
    eng::ParticleSystem* sparkle = ParLight.Get();
    if (!img || !sparkle) return;
    const std::shared_ptr<eng::Sprite>& picture = img->sprite;
    // An empty layer has nothing to sparkle over.
    if (!picture || !picture->texture || picture->region.h <= 0) return;
    // The layer covers the whole doll canvas while its picture is trimmed to the garment, so the
    // sparkle is fitted to where the picture lies inside the layer.
    const eng::Rect shown = eng::SpritePictureRect(*picture, img->node().LocalRect());
    // A picture 200 high in its texture and shown 100 high gives 95 * 100 / 200 = 47.5. The height
    // check above keeps this from dividing by zero.
    const float scale = kSparkleCover * shown.h / float(picture->region.h);
    sparkle->shape.type = eng::EmitShape::Sprite;
    sparkle->shape.sprite = picture;
    sparkle->shape.scale = {scale, scale, scale};
    // The centre is in the layer's own coordinates, so it goes through world space to place the
    // sparkle's node.
    sparkle->node().SetWorldPosition(img->node().LocalToWorld().Apply(shown.Center()));
    sparkle->node().SetActive(true);
    sparkle->Play();
    // The body has one sparkle: a new call moves it to the new layer, and the old timer must not
    // cut it short.
    if (lightTimer_) lightTimer_->Kill();
    eng::Ref<RoleBody> self(this);
    lightTimer_ = eng::Tween::DelayedCall(kEffectSeconds, [self] {
                      if (RoleBody* me = self.Get()) me->HideLightParticle();
                  })->SetTarget(this);
}

void RoleBody::HideLightParticle() {
    // Killed first, so a timer left over from this sparkle cannot switch off a later one.
    if (lightTimer_) {
        lightTimer_->Kill();
        lightTimer_.reset();
    }
    if (eng::ParticleSystem* sparkle = ParLight.Get()) {
        sparkle->Stop();
        sparkle->node().SetActive(false);
    }
}

void RoleBody::ShowMakeUpEffect(GoodsType gty) {
    if (eng::Node* holder = goMakeUpEffect.Get()) holder->SetActive(true);
    eng::ParticleSystem* effect = nullptr;
    // Blusher and eyeshadow share one effect, eyeliner and eyebrow another. Categories not named
    // here switch the holder on but play nothing.
    switch (gty) {
        case GoodsType::Blusher:
        case GoodsType::Eyeshadow: effect = parShuaZi.Get(); break;
        case GoodsType::Eyeliner:
        case GoodsType::Eyebrow: effect = parMeiBi.Get(); break;
        case GoodsType::Eyelash: effect = parJieMao.Get(); break;
        case GoodsType::Lipstick: effect = parKouHong.Get(); break;
        default: break;
    }
    if (!effect) return;
    effect->node().SetActive(true);
    // Stopped before playing, so a second use while the effect still runs begins it anew.
    effect->Stop(true);
    effect->Play();
}

void RoleBody::HideMakeUpEffect() {
    // The effects are switched off one by one as well as the holder, so turning the holder on
    // again brings up only the effect that ShowMakeUpEffect picks.
    if (eng::Node* holder = goMakeUpEffect.Get()) holder->SetActive(false);
    for (auto* ref : {&parKouHong, &parMeiBi, &parShuaZi, &parJieMao})
        if (eng::ParticleSystem* effect = ref->Get()) {
            effect->Stop();
            effect->node().SetActive(false);
        }
}

// ---- Clip masks and display modes ---------------------------------------------------------------

const DressData* RoleBody::Worn(const DressConfig* dress, GoodsType gty) const {
    // Null covers an empty entry, an unknown id and an absent table alike. A result that is not
    // null thus also proves that dress is not null, which BodyMask relies on.
    const std::int32_t id = Entry(gty);
    if (id <= 0 || !dress) return nullptr;
    return dress->GetDataByID(id);
}

void RoleBody::DriveMask(eng::Mask* mask, bool enabled, const std::string* picture) {
    if (!mask) return;
    mask->SetEnabled(enabled);
    eng::Image* shape = mask->graphic();
    if (!shape) return;
    // Null and an empty name differ: null puts the empty picture on the shape, while an empty name
    // leaves it with no sprite at all. Both drop a pending load, which could otherwise arrive
    // later and bring the old shape back.
    if (!picture) {
        TextureTool::getInstance().DropPendingFor(shape);
        shape->sprite = SprSpace;
        return;
    }
    if (picture->empty()) {
        TextureTool::getInstance().DropPendingFor(shape);
        shape->sprite = nullptr;
        return;
    }
    // Copied for the callback, since picture points into an item record and the answer may come
    // later.
    const std::string name = *picture;
    TextureTool::getInstance().LoadSprite(shape, name, true,
                                          [name](eng::Image* delivered, std::shared_ptr<eng::Sprite> sprite) {
                                              if (!delivered) return;
                                              if (!sprite)
                                                  eng::Log::Error(kTag, fmt::format("mask picture {} is missing; {} has "
                                                                                    "no picture",
                                                                                    name, delivered->node().Path()));
                                              // Assigned even when null. A garment layer keeps its
                                              // previous picture in that case, but a mask would go
                                              // on cutting with the shape of another item.
                                              delivered->sprite = std::move(sprite);
                                          });
}

void RoleBody::OnAdaptPart(GoodsType gty, std::int32_t id, bool onlypart) {
    (void)gty;
    // Id 0 with onlypart false means nothing was put on, so there is nothing to adapt.
    // OnClearDressOnPart passes true to get past this.
    if (id <= 0 && !onlypart) return;
    const DressConfig* dress = Global::GetData<DressConfig>();
    // All are worked out again from the record, whichever category changed, because one item cuts
    // another: the hat cuts the hair, the shoes cut the pants, a top or dress cuts the underwear.
    TopMask(dress);
    PantMask(dress);
    HairMask(dress);
    BodyMask(dress);
    UnderwearMask(dress);
}

void RoleBody::SetMaskSwitch(GoodsType gty, bool ison) {
    // Only the top has a switch. For a top without IsTrck, TopMask sets the switch back to false,
    // so turning it on has no lasting effect there.
    if (gty != GoodsType::Top || !_data) return;
    const DressData* top = Worn(Global::GetData<DressConfig>(), GoodsType::Top);
    if (!top) return;
    _data->dicMaskSwitch[GoodsType::Top] = ison;
    OnAdaptPart(GoodsType::Top, top->ID, false);
}

std::int32_t RoleBody::GetPantsOrSkirtID() const {
    if (const std::int32_t pants = Entry(GoodsType::Pants); pants > 0) return pants;
    if (const std::int32_t skirt = Entry(GoodsType::Skirts); skirt > 0) return skirt;
    return 0;
}

void RoleBody::TopMask(const DressConfig* dress) {
    if (!_data) return;
    const DressData* top = Worn(dress, GoodsType::Top);
    const DressData* pants = Worn(dress, GoodsType::Pants);
    const DressData* skirt = Worn(dress, GoodsType::Skirts);
    eng::Mask* mask = ListMaskTop.size() > 2 ? ListMaskTop[2].Get() : nullptr;
    // Such a top is cut only while its switch is on, by the mask of the skirt or, without a skirt,
    // of the pants. With neither worn, the mask is off but the switch keeps its value.
    if (top && top->IsTrck) {
        if (_data->dicMaskSwitch.Get(GoodsType::Top, false)) {
            const DressData* source = skirt ? skirt : pants;
            DriveMask(mask, source != nullptr, source ? &source->ImgMask : nullptr);
        } else {
            DriveMask(mask, false, nullptr);
        }
        return;
    }
    // No top, or one without IsTrck: the switch is reset too, so the next top that has the flag
    // starts uncut.
    DriveMask(mask, false, nullptr);
    _data->dicMaskSwitch[GoodsType::Top] = false;
}

void RoleBody::PantMask(const DressConfig* dress) {
    const DressData* pants = Worn(dress, GoodsType::Pants);
    const DressData* shoes = Worn(dress, GoodsType::Shoes);
    eng::Mask* mask = ListMaskPants.size() > 1 ? ListMaskPants[1].Get() : nullptr;
    // Tells whether an item has a second piece: {31, 32} does, {31, 0} and {31} do not. It
    // dereferences its argument, so the condition below tests both items for null first.
    auto lower = [](const DressData* d) { return d->ContainPieceID.size() > 1 && d->ContainPieceID[1] > 0; };
    if (pants && shoes && lower(pants) && lower(shoes)) {
        const bool cut = !shoes->ImgMask.empty();
        DriveMask(mask, cut, cut ? &shoes->ImgMask : nullptr);
        return;
    }
    DriveMask(mask, false, nullptr);
}

void RoleBody::HairMask(const DressConfig* dress) {
    const DressData* hat = Worn(dress, GoodsType::Hat);
    // A hat without a mask picture leaves the hair whole: the source is then null and the hair
    // masks are switched off.
    const DressData* source = hat && !hat->ImgMask.empty() ? hat : nullptr;
    for (auto& ref : ListMaskHair) DriveMask(ref.Get(), source != nullptr, source ? &source->ImgMask : nullptr);
}

void RoleBody::BodyMask(const DressConfig* dress) {
    const DressData* body = Worn(dress, GoodsType::Body);
    const DressData* blusher = Worn(dress, GoodsType::Blusher);
    if (!body || !blusher) return;
    // Opacity depends on the body, but OnSetDressOnPart sets it only on the layers of the item put
    // on. Without this step a new body would keep the blusher's opacity for the old one.
    const float alpha = AlphaFor(blusher->ListAlpha, dress->GetIndexByID(body->ID));
    for (auto& ref : ListImgBlusher) SetOpacity(ref.Get(), alpha);
}

void RoleBody::UnderwearMask(const DressConfig* dress) {
    // The dress is tested last and so wins over the top when both have a mask. Without underwear
    // the source stays null and the masks are switched off.
    const DressData* source = nullptr;
    if (Worn(dress, GoodsType::Underwear)) {
        const DressData* top = Worn(dress, GoodsType::Top);
        const DressData* gown = Worn(dress, GoodsType::Dress);
        if (top && !top->ImgMask.empty()) source = top;
        if (gown && !gown->ImgMask.empty()) source = gown;
    }
    for (auto& ref : ListMaskUnderwear) DriveMask(ref.Get(), source != nullptr, source ? &source->ImgMask : nullptr);
}

bool RoleBody::LayerShownIn(GoodsType gty, size_t layer, PrimpType mode) {
    const bool makeUp = mode == PrimpType::MakeUp;
    // Body layers 2 to 4 show only in make-up mode, while layers 0, 1 and from 5 on show in every
    // mode. Hair and the others in kHiddenInMakeUp show in every mode but make-up.
    if (gty == GoodsType::Body && layer >= kFirstCloseUpBodyLayer && layer < kEndCloseUpBodyLayer) return makeUp;
    if (std::find(std::begin(kHiddenInMakeUp), std::end(kHiddenInMakeUp), gty) != std::end(kHiddenInMakeUp)) return !makeUp;
    return true;
}

void RoleBody::ShowMode(PrimpType ptype) {
    if (_data) _data->primpType = ptype;
    // Nodes are set both on and off, so changing modes back and forth needs no reset. Categories
    // that do not depend on the mode are not touched.
    for (size_t i = kFirstCloseUpBodyLayer; i < kEndCloseUpBodyLayer && i < ListImgBody.size(); ++i)
        if (CustomImage* img = ListImgBody[i].Get()) img->node().SetActive(LayerShownIn(GoodsType::Body, i, ptype));
    for (GoodsType gty : kHiddenInMakeUp)
        if (ImageList* list = MutableImgList(gty))
            for (size_t i = 0; i < list->size(); ++i)
                if (CustomImage* img = (*list)[i].Get()) img->node().SetActive(LayerShownIn(gty, i, ptype));
}

// ---- Preloading --------------------------------------------------------------------------------

std::vector<std::string> RoleBody::PicturesOf(const RoleBodyData& record) { return Pictures(record, nullptr); }

std::vector<std::string> RoleBody::PicturesShownIn(const RoleBodyData& record, PrimpType mode) { return Pictures(record, &mode); }

std::vector<std::string> RoleBody::Pictures(const RoleBodyData& record, const PrimpType* shownIn) {
    std::vector<std::string> names;
    const DressConfig* dress = Global::GetData<DressConfig>();
    const PieceConfig* pieces = Global::GetData<PieceConfig>();
    if (!dress || !pieces) return names;
    // Pieces can share a picture; a name is listed once, in the order first met.
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const auto& [gty, id] : record.dicBodyID) {
        if (gty == GoodsType::BackGround || id <= 0) continue;
        const DressData* item = dress->GetDataByID(id);
        if (!item) continue;
        // Taken before the local check because DriveMask loads masks as local pictures whatever
        // the item is. The pieces of items that are not local are left out.
        add(item->ImgMask);
        if (!item->IsLocalRes) continue;
        for (size_t i = 0; i < item->ContainPieceID.size(); ++i) {
            // Piece i belongs to layer i, the same pairing OnSetDressOnPart uses, so the piece's
            // index can stand for the layer.
            if (shownIn && !LayerShownIn(item->GoodsTy, i, *shownIn)) continue;
            const std::int32_t pieceId = item->ContainPieceID[i];
            if (const PieceData* piece = pieceId > 0 ? pieces->GetDataByID(pieceId) : nullptr) add(piece->ImgName);
        }
    }
    return names;
}

void RoleBody::PreloadDress(const RoleBodyData& record, std::function<void()> done) {
    TextureTool::getInstance().PreloadLocal(PicturesOf(record), std::move(done), true);
}

// ---- Random dressing ----------------------------------------------------------------------------

const DressData* RoleBody::GetRandomDressByType(GoodsType gty, bool isany) const {
    const DressConfig* dress = Global::GetData<DressConfig>();
    if (!dress) return nullptr;
    // With isany the draw is from all items of the category, otherwise only from the unlocked
    // ones.
    const std::vector<const DressData*> candidates =
        isany ? dress->GetDataListByType(gty) : dress->GetUnlockDataListByType(gty);
    if (candidates.empty()) {
        eng::Log::Info(kTag, fmt::format("category {} has no item to draw from; it gets its default", int(gty)));
        return nullptr;
    }
    // The upper bound is exclusive: three candidates give index 0, 1 or 2. The list is known not
    // to be empty here.
    return candidates[size_t(eng::Random::Range(0, int(candidates.size())))];
}

void RoleBody::OnRandomDressUp(bool isany) {
    if (!_data) return;
    _is_show_makeup_effect = false;
    const TypeConfig* types = Global::GetData<TypeConfig>();
    const std::vector<const TypeData*> open =
        types ? types->GetDataListByOpenPrimpType(PrimpType::DressUp) : std::vector<const TypeData*>{};
    // A category without a candidate gets 0: its default item, or nothing.
    auto pick = [&](GoodsType gty) -> std::int32_t {
        const DressData* item = GetRandomDressByType(gty, isany);
        return item ? item->ID : 0;
    };
    auto& worn = _data->dicBodyID;
    // An even chance between separates and a dress, and for separates another between skirt and
    // pants. The side not drawn is written as 0, so the dress and the separates are not both
    // drawn.
    if (eng::Random::Range(0, 2) == 0) {
        worn[GoodsType::Dress] = 0;
        const std::int32_t top = pick(GoodsType::Top);
        worn[GoodsType::Top] = top;
        if (eng::Random::Range(0, 2) == 0) {
            worn[GoodsType::Pants] = 0;
            const std::int32_t skirt = pick(GoodsType::Skirts);
            worn[GoodsType::Skirts] = skirt;
        } else {
            const std::int32_t pants = pick(GoodsType::Pants);
            worn[GoodsType::Pants] = pants;
            worn[GoodsType::Skirts] = 0;
        }
    } else {
        const std::int32_t gown = pick(GoodsType::Dress);
        worn[GoodsType::Dress] = gown;
        worn[GoodsType::Top] = 0;
        worn[GoodsType::Pants] = 0;
        worn[GoodsType::Skirts] = 0;
    }
    // Drawn every time, without the even chance the remaining categories get below.
    for (GoodsType gty : {GoodsType::Shoes, GoodsType::Body, GoodsType::Hair}) {
        const std::int32_t id = pick(gty);
        worn[gty] = id;
    }
    static constexpr GoodsType kDrawnAbove[] = {GoodsType::Dress, GoodsType::Top,  GoodsType::Pants, GoodsType::Skirts,
                                                GoodsType::Shoes, GoodsType::Body, GoodsType::Hair,  GoodsType::BackGround};
    // The other open categories are drawn half the time and otherwise set to 0. Skipping
    // kDrawnAbove keeps this loop from overwriting the choices already made, and leaves the
    // background alone.
    for (const TypeData* type : open) {
        if (std::find(std::begin(kDrawnAbove), std::end(kDrawnAbove), type->ID) != std::end(kDrawnAbove)) continue;
        const std::int32_t id = eng::Random::Range(0, 2) == 1 ? pick(type->ID) : 0;
        worn[type->ID] = id;
    }
    // The whole record is filled in first and then dressed in one pass, where the entries of 0
    // turn into defaults.
    OnFreshDress();
    _is_show_makeup_effect = true;
}

void RoleBody::OnRandomMakeUp(bool isany) {
    if (!_data) return;
    _is_show_makeup_effect = false;
    const TypeConfig* types = Global::GetData<TypeConfig>();
    const std::vector<const TypeData*> open =
        types ? types->GetDataListByOpenPrimpType(PrimpType::MakeUp) : std::vector<const TypeData*>{};
    for (const TypeData* type : open) {
        // A lost toss or a category without candidates leaves the present make-up on, where
        // OnRandomDressUp would write 0. Winners are put on one at a time, so the exclusions of
        // one take effect before the next is drawn.
        if (eng::Random::Range(0, 2) != 1) continue;
        if (const DressData* item = GetRandomDressByType(type->ID, isany)) {
            _data->dicBodyID[type->ID] = item->ID;
            OnSetDressOnPart(item->ID);
        }
    }
    _is_show_makeup_effect = true;
}
