/*
 * Fills the character's components from template JSON. RegisterCharacterComponents gives the
 * factory one loader per class name. A loader copies plain values and sprites at once, and hands
 * links to other nodes and components to the context's DeferRef or DeferList together with the
 * field to fill. The loaders keep no state of their own, and a missing sprite is reported through
 * the context instead of stopping the load.
 */
#include "game/character/CharacterComponents.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "game/character/CustomImage.hpp"
#include "game/character/HeadBelt.hpp"
#include "game/character/RoleBody.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/character/RolePartIcon.hpp"

#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

/// A material by shader name: the clothing shader, or a plain one.
std::shared_ptr<eng::Material> MaterialNamed(const std::string& shader) {
    // The clothing shader comes from Material::Clothing(); another name, the empty one included,
    // goes to the constructor as it is.
    if (shader == eng::Material::kClothingShader) return eng::Material::Clothing();
    return std::make_shared<eng::Material>(shader);
}

std::shared_ptr<eng::Sprite> SpriteOrError(const json& j, const char* key, eng::Component& owner,
                                           eng::TemplateContext& ctx) {
    // An empty name gives null without an error, so a template may leave the picture out. A name
    // that cannot be loaded also gives null, but is reported on the owner's node.
    std::string name = eng::JsonString(j, key);
    if (name.empty()) return nullptr;
    auto sprite = eng::Resources::LoadSprite(name, false);
    if (!sprite) ctx.Error(owner.node(), fmt::format("missing sprite '{}'", name));
    return sprite;
}

void LoadRoleBody(RoleBody& b, const json& j, eng::TemplateContext& ctx) {
    b.SprSpace = SpriteOrError(j, "SprSpace", b, ctx);
    // Position matters: RoleBody picks a category's material by its index in this list. An entry
    // that is not a string therefore still takes a slot, with an empty shader name, so the entries
    // after it do not shift.
    if (auto it = j.find("Materials"); it != j.end() && it->is_array())
        for (const auto& m : *it) b.Materials.push_back(MaterialNamed(m.is_string() ? m.get<std::string>() : ""));
    ctx.DeferRef<eng::ParticleSystem>(j, "ParLight", "ParticleSystem", b.node(), b.ParLight);
    // Pairs a JSON key with a pointer to member, so one loop can fill the lists of whichever body
    // it is given.
    struct Images {
        const char* key;
        RoleBody::ImageList RoleBody::*list;
    };
    static constexpr Images kImages[] = {
        {"ListImgLight", &RoleBody::ListImgLight},         {"ListImgBody", &RoleBody::ListImgBody},
        {"ListImgProp", &RoleBody::ListImgProp},           {"ListImgTop", &RoleBody::ListImgTop},
        {"ListImgWing", &RoleBody::ListImgWing},           {"ListImgDress", &RoleBody::ListImgDress},
        {"ListImgSkirts", &RoleBody::ListImgSkirts},       {"ListImgPants", &RoleBody::ListImgPants},
        {"ListImgHat", &RoleBody::ListImgHat},             {"ListImgHair", &RoleBody::ListImgHair},
        {"ListImgUnderwear", &RoleBody::ListImgUnderwear}, {"ListImgBlusher", &RoleBody::ListImgBlusher},
        {"ListImgEyes", &RoleBody::ListImgEyes},           {"ListImgEyeshadow", &RoleBody::ListImgEyeshadow},
        {"ListImgEyeliner", &RoleBody::ListImgEyeliner},   {"ListImgEyebrow", &RoleBody::ListImgEyebrow},
        {"ListImgEyelash", &RoleBody::ListImgEyelash},     {"ListImgLipstick", &RoleBody::ListImgLipstick},
        {"ListImgSocks", &RoleBody::ListImgSocks},         {"ListImgGloves", &RoleBody::ListImgGloves},
        {"ListImgEarrings", &RoleBody::ListImgEarrings},   {"ListImgShoes", &RoleBody::ListImgShoes},
        {"ListImgOversleeve", &RoleBody::ListImgOversleeve}, {"ListImgNecklace", &RoleBody::ListImgNecklace},
        {"ListImgBracelet", &RoleBody::ListImgBracelet},   {"ListImgBelt", &RoleBody::ListImgBelt},
        {"ListImgBag", &RoleBody::ListImgBag},             {"ListImgGlasses", &RoleBody::ListImgGlasses},
        {"ListImgSticker", &RoleBody::ListImgSticker},
    };
    // b.*f.list picks the row's list on this body. A layer list added to RoleBody needs a row in
    // the table, or this loader leaves it unfilled.
    for (const auto& f : kImages) ctx.DeferList<CustomImage>(j, f.key, "CustomImage", b.node(), b.*f.list);
    struct Masks {
        const char* key;
        RoleBody::MaskList RoleBody::*list;
    };
    static constexpr Masks kMasks[] = {
        {"ListMaskTop", &RoleBody::ListMaskTop},
        {"ListMaskPants", &RoleBody::ListMaskPants},
        {"ListMaskHair", &RoleBody::ListMaskHair},
        {"ListMaskUnderwear", &RoleBody::ListMaskUnderwear},
    };
    for (const auto& f : kMasks) ctx.DeferList<eng::Mask>(j, f.key, "Mask", b.node(), b.*f.list);
    // The class name is empty where the link is to a node itself and not to a component on it.
    ctx.DeferRef<eng::Node>(j, "goMakeUpEffect", "", b.node(), b.goMakeUpEffect);
    ctx.DeferRef<eng::ParticleSystem>(j, "parKouHong", "ParticleSystem", b.node(), b.parKouHong);
    ctx.DeferRef<eng::ParticleSystem>(j, "parMeiBi", "ParticleSystem", b.node(), b.parMeiBi);
    ctx.DeferRef<eng::ParticleSystem>(j, "parShuaZi", "ParticleSystem", b.node(), b.parShuaZi);
    ctx.DeferRef<eng::ParticleSystem>(j, "parJieMao", "ParticleSystem", b.node(), b.parJieMao);
}

void LoadRolePartIcon(RolePartIcon& icon, const json& j, eng::TemplateContext& ctx) {
    icon.SprSpace = SpriteOrError(j, "SprSpace", icon, ctx);
    // Without a shader name the icon keeps the IconMaterial it already has.
    if (std::string shader = eng::JsonString(j, "IconMaterial"); !shader.empty()) icon.IconMaterial = MaterialNamed(shader);
    // "" names the template root, the icon's own node, where the frame's mask sits above the holders.
    ctx.DeferRef<eng::Mask>(j, "ItemMask", "Mask", icon.node(), icon.ItemMask);
    ctx.DeferList<eng::Node>(j, "ListGoPart", "", icon.node(), icon.ListGoPart);
    for (const auto& f : RolePartIcon::kImageLists)
        ctx.DeferList<eng::Image>(j, f.key, "Image", icon.node(), icon.*f.list);
}

// RoleEdit takes nothing from its JSON; the casts only quiet the unused-parameter warnings.
void LoadRoleEdit(RoleEdit& edit, const json& j, eng::TemplateContext& ctx) { (void)edit, (void)j, (void)ctx; }

}  // namespace

void RegisterCharacterComponents(eng::ComponentFactory& f) {
    f.Register<CustomImage>(CustomImage::kClassName, [](CustomImage& img, const json& j, eng::TemplateContext& ctx) {
        // The fields' present values are passed as the fallbacks, so a template without "raycast"
        // keeps the false that CustomImage's constructor set.
        img.color = eng::JsonColor(j, "color", img.color);
        img.raycastTarget = eng::JsonBool(j, "raycast", img.raycastTarget);
        // Assigned only when a picture was found, so a null result does not wipe the sprite. A
        // RoleBody layer still without one gets the empty picture in EnsureCreated.
        if (auto sprite = SpriteOrError(j, "sprite", img, ctx)) img.sprite = sprite;
    });
    f.Register<HeadBelt>(HeadBelt::kClassName, [](HeadBelt& h, const json& j, eng::TemplateContext& ctx) {
        ctx.DeferRef<eng::Text>(j, "Title", "Text", h.node(), h.Title);
    });
    f.Register<RoleBody>(RoleBody::kClassName, LoadRoleBody);
    f.Register<RolePartIcon>(RolePartIcon::kClassName, LoadRolePartIcon);
    f.Register<RoleEdit>(RoleEdit::kClassName, LoadRoleEdit);
}
