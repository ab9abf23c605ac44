#pragma once
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"
#include "game/character/CustomImage.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/GoodsType.hpp"
#include "game/data/OrderedMap.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Material;
class Mask;
class Node;
class ParticleSystem;
class SubtreeCache;
class Tweener;
}  // namespace eng

struct DressData;
class DressConfig;

/// One dressed girl, drawn from a RoleBodyData: every category owns a fixed list of layer images
/// (the character template, layouts/RoleBody.json, made from the doll layout), and an item fills
/// them with the pictures of its pieces. Dressing also clears the categories the item excludes,
/// recolours clothes through their shared materials, runs the clip-mask rules once the pictures are
/// in, and lets the item shine and sparkle. Screens show one with ReView(record) after setting the
/// record's scale.
///
/// Pictures come through TextureTool. Packed ones arrive inside the call; remote ones later, and a
/// later request for the same layer supersedes an earlier one, so quick taps through remote items
/// always end on the garment tapped last.
class RoleBody final : public ViewBase {
public:
    static constexpr const char* kClassName = "RoleBody";
    const char* TypeName() const override { return kClassName; }

    using ImageList = std::vector<eng::Ref<CustomImage>>;
    using MaskList = std::vector<eng::Ref<eng::Mask>>;

    // Set up by the character template.
    std::shared_ptr<eng::Sprite> SprSpace;
    eng::Ref<eng::ParticleSystem> ParLight;
    std::vector<std::shared_ptr<eng::Material>> Materials;
    ImageList ListImgLight, ListImgBody, ListImgProp;
    MaskList ListMaskTop;
    ImageList ListImgTop, ListImgWing, ListImgDress, ListImgSkirts;
    MaskList ListMaskPants;
    ImageList ListImgPants, ListImgHat;
    MaskList ListMaskHair;
    ImageList ListImgHair;
    MaskList ListMaskUnderwear;
    ImageList ListImgUnderwear, ListImgBlusher, ListImgEyes, ListImgEyeshadow, ListImgEyeliner, ListImgEyebrow,
        ListImgEyelash, ListImgLipstick, ListImgSocks, ListImgGloves, ListImgEarrings, ListImgShoes,
        ListImgOversleeve, ListImgNecklace, ListImgBracelet, ListImgBelt, ListImgBag, ListImgGlasses, ListImgSticker;
    eng::Ref<eng::Node> goMakeUpEffect;
    eng::Ref<eng::ParticleSystem> parKouHong, parMeiBi, parShuaZi, parJieMao;

    /// The picture of an empty layer when the template names none: it has no texture, so it draws
    /// nothing. Shared by every character.
    static std::shared_ptr<eng::Sprite> EmptyPicture();

    /// The character shown (shared with the caller); null before the first Init.
    const std::shared_ptr<RoleBodyData>& Data() const { return _data; }
    void Data(std::shared_ptr<RoleBodyData> data) { _data = std::move(data); }
    bool Is_Show_MakeUp_Effect() const { return _is_show_makeup_effect; }
    void Is_Show_MakeUp_Effect(bool value) { _is_show_makeup_effect = value; }

    void Awake() override;
    /// Binds the record (another record type gives none), applies its scale, fills the category map.
    void Init(const ViewDataPtr& data) override;
    /// Shows the record in its display mode: every category drawn, no effects left running.
    void Open(const ViewDataPtr& data) override;

    // Dressing.
    /// Puts on item `id`; unknown ids and backgrounds change nothing.
    void SetDress(std::int32_t id);
    /// Puts on item `id` of a category with layers (no background filter).
    void OnSetDressOnPart(std::int32_t id);
    /// Back to the category's default item, or empty.
    void OnClearDressOnPart(GoodsType gty);
    /// Draws every category from the record.
    void OnFreshDress();
    /// Draws the Light category again from the record.
    void OnFreshLight();
    /// A new default record of the same scale, drawn. Holders of the old record keep it.
    void OnResetDress();
    /// Colour values of a clothing category's shared material (ignored elsewhere).
    void OnFreshShaderProperty(GoodsType gty, eng::Image* img, const std::vector<float>* val);
    /// Hides every layer of a category.
    void HidePart(GoodsType gty);
    /// The layer list of a category; null for BackGround, ForeGround and unknown values.
    const ImageList* GetImgList(GoodsType gty) const;

    // Shine, sparkle and make-up effects.
    void ShowShineEffect(GoodsType gty, std::int32_t index);
    void HideAllPartShine();
    void ShowLightParticle(CustomImage* img);
    void HideLightParticle();
    void ShowMakeUpEffect(GoodsType gty);
    void HideMakeUpEffect();

    // Clip masks and display modes.
    /// Runs every mask rule unless `id` is empty and `onlypart` is false.
    void OnAdaptPart(GoodsType gty, std::int32_t id, bool onlypart);
    /// The tuck switch; only Top with an item worn listens.
    void SetMaskSwitch(GoodsType gty, bool ison);
    /// The worn pants, else the worn skirt, else 0.
    std::int32_t GetPantsOrSkirtID() const;
    void ShowMode(PrimpType ptype);
    void TopMask(const DressConfig* dress);
    void PantMask(const DressConfig* dress);
    void HairMask(const DressConfig* dress);
    void BodyMask(const DressConfig* dress);
    void UnderwearMask(const DressConfig* dress);

    // Random dressing.
    /// A new random outfit from the owned items (every item with `isany`), then drawn.
    void OnRandomDressUp(bool isany);
    /// A new random make-up, each category by a coin toss.
    void OnRandomMakeUp(bool isany);
    /// One uniform pick among the category's candidates; null when there is none (logged).
    const DressData* GetRandomDressByType(GoodsType gty, bool isany) const;

    /// Every packed picture `record` needs: the pieces of its packed items and their mask pictures.
    static std::vector<std::string> PicturesOf(const RoleBodyData& record);
    /// Those of them shown in `mode` (the close-up's own layers only in make-up mode, the layers
    /// that cover the face only outside it), the masks always.
    static std::vector<std::string> PicturesShownIn(const RoleBodyData& record, PrimpType mode);
    /// Whether layer `layer` of category `gty` is shown in `mode`.
    static bool LayerShownIn(GoodsType gty, size_t layer, PrimpType mode);
    /// Decodes those pictures on worker threads (textures are made on the main loop), then runs
    /// `done` on the main loop; dressing from them afterwards decodes nothing. For a first showing
    /// of a character, where decoding one picture after the other would hold up the frame. On the
    /// CPU compositing path only their headers are read: the compositor decodes each picture on
    /// its workers when it scales it, once.
    static void PreloadDress(const RoleBodyData& record, std::function<void()> done);

    /// Whether every picture asked for has arrived (pictures from the server come later).
    bool IsDressed() const { return piecesOnTheirWay_ == 0; }

    /// The shine's current strength on a clothing category's material (0 when off or no material).
    float ShineLevel(GoodsType gty) const;
    /// Where the glint band of a clothing category's shine is in its sweep, 0..1 (0 when off).
    float ShinePhase(GoodsType gty) const;

private:
    static std::vector<std::string> Pictures(const RoleBodyData& record, const PrimpType* shownIn);
    struct DressCall;

    void EnsureCreated();
    void CloneMaterials();
    void ChangeMtrHue();
    /// Gives the close-up's pulled-back hair the colour values of the hair worn (the plain brown
    /// when none is).
    void FreshCloseUpHair();
    void FillDicImgs();
    ImageList* MutableImgList(GoodsType gty);
    /// Shows SprSpace on a layer and cancels any picture still on its way to it.
    void ShowEmpty(CustomImage* img);
    void OnPieceArrived(const std::shared_ptr<DressCall>& call, eng::Ref<CustomImage> layer, eng::Image* delivered,
                        std::shared_ptr<eng::Sprite> picture);
    /// The item worn in a category, or null.
    const DressData* Worn(const DressConfig* dress, GoodsType gty) const;
    /// Enables or releases one clip mask with an item's mask picture ("" for none).
    void DriveMask(eng::Mask* mask, bool enabled, const std::string* picture);
    /// Position of the worn Body item among all Body items; -1 without one.
    std::int32_t BodyIndex(const DressConfig* dress) const;
    static float AlphaFor(const std::vector<float>& listAlpha, std::int32_t bodyIndex);
    static void SetOpacity(eng::Image* img, float alpha);
    std::int32_t Entry(GoodsType gty) const;

    /// A category's shine in progress: the images whose keyword is on, the sweep of the glint
    /// band and the timer that ends it.
    struct Shine {
        GoodsType gty{};
        std::int32_t index = 0;
        std::vector<eng::Ref<CustomImage>> images;
        std::shared_ptr<eng::Tweener> pulse, timer;
    };
    void EndShine(GoodsType gty, bool sparkle);
    /// Keeps the previous look on screen while pieces of the new one are on their way (pictures
    /// from the server), so the character is never seen with a piece of its look missing.
    void HoldWhileLoading();

    std::shared_ptr<RoleBodyData> _data;
    OrderedMap<GoodsType, ImageList*> _dicImgs;
    bool _is_show_makeup_effect = false;
    /// The close-up hair layer's own copy of the hair material: it takes the worn hair's colour
    /// values but not its shine.
    std::shared_ptr<eng::Material> closeUpHairMaterial_;
    bool created_ = false;
    std::vector<Shine> shines_;
    eng::Ref<eng::SubtreeCache> layersCache_;
    int piecesOnTheirWay_ = 0;
    int holdGeneration_ = 0;
    std::shared_ptr<eng::Tweener> holdTimer_;
    std::shared_ptr<eng::Tweener> lightTimer_;
    /// Categories whose default item is being put on right now: defaults that exclude each other
    /// would otherwise clear each other for ever.
    std::vector<GoodsType> clearing_;
};
