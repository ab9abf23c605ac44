#include "game/character/CharacterComponents.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Resources.hpp"
#include "engine/render/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Particles.hpp"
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

std::vector<std::string> JsonPaths(const json& j, const char* key, eng::Component& owner, eng::TemplateContext& ctx) {
    std::vector<std::string> paths;
    auto it = j.find(key);
    if (it == j.end()) return paths;
    if (!it->is_array()) {
        ctx.Error(owner.node(), fmt::format("'{}' must be a list of node paths", key));
        return paths;
    }
    for (const auto& p : *it) paths.push_back(p.is_string() ? p.get<std::string>() : std::string());
    return paths;
}

/// Fills `list` (one entry per path, null where a path or its component is missing, so positions
/// stay right) once the template's tree is complete.
template <class T>
void DeferList(const json& j, const char* key, std::vector<eng::Ref<T>>& list, const char* typeName,
               eng::Component& owner, eng::TemplateContext& ctx) {
    std::vector<std::string> paths = JsonPaths(j, key, owner, ctx);
    if (paths.empty()) return;
    ctx.Defer([&list, paths, typeName, key, &owner, &ctx] {
        list.clear();
        for (const auto& path : paths) {
            eng::Node* n = ctx.Resolve(path, owner.node());
            T* c = n ? n->GetComponent<T>() : nullptr;
            if (n && !c) ctx.Error(*n, fmt::format("'{}' names a node without {}", key, typeName));
            list.emplace_back(c);
        }
    });
}

template <class T>
void DeferOne(const json& j, const char* key, eng::Ref<T>& field, const char* typeName, eng::Component& owner,
              eng::TemplateContext& ctx) {
    std::string path = eng::JsonString(j, key);
    if (path.empty()) return;
    ctx.Defer([&field, path, typeName, key, &owner, &ctx] {
        eng::Node* n = ctx.Resolve(path, owner.node());
        T* c = n ? n->GetComponent<T>() : nullptr;
        if (n && !c) ctx.Error(*n, fmt::format("'{}' names a node without {}", key, typeName));
        field = eng::Ref<T>(c);
    });
}

void DeferNode(const json& j, const char* key, eng::Ref<eng::Node>& field, eng::Component& owner,
               eng::TemplateContext& ctx) {
    std::string path = eng::JsonString(j, key);
    if (path.empty()) return;
    ctx.Defer([&field, path, &owner, &ctx] { field = eng::Ref<eng::Node>(ctx.Resolve(path, owner.node())); });
}

/// A material by shader name: the clothing shader, or a plain one.
std::shared_ptr<eng::Material> MaterialNamed(const std::string& shader) {
    if (shader == eng::Material::kClothingShader) return eng::Material::Clothing();
    return std::make_shared<eng::Material>(shader);
}

std::shared_ptr<eng::Sprite> SpriteOrError(const json& j, const char* key, eng::Component& owner,
                                           eng::TemplateContext& ctx) {
    std::string name = eng::JsonString(j, key);
    if (name.empty()) return nullptr;
    auto sprite = eng::Resources::LoadSprite(name, false);
    if (!sprite) ctx.Error(owner.node(), fmt::format("missing sprite '{}'", name));
    return sprite;
}

void LoadRoleBody(RoleBody& b, const json& j, eng::TemplateContext& ctx) {
    b.SprSpace = SpriteOrError(j, "SprSpace", b, ctx);
    if (auto it = j.find("Materials"); it != j.end() && it->is_array())
        for (const auto& m : *it) b.Materials.push_back(MaterialNamed(m.is_string() ? m.get<std::string>() : ""));
    DeferOne<eng::ParticleSystem>(j, "ParLight", b.ParLight, "ParticleSystem", b, ctx);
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
    for (const auto& f : kImages) DeferList<CustomImage>(j, f.key, b.*f.list, "CustomImage", b, ctx);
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
    for (const auto& f : kMasks) DeferList<eng::Mask>(j, f.key, b.*f.list, "Mask", b, ctx);
    DeferNode(j, "goMakeUpEffect", b.goMakeUpEffect, b, ctx);
    DeferOne<eng::ParticleSystem>(j, "parKouHong", b.parKouHong, "ParticleSystem", b, ctx);
    DeferOne<eng::ParticleSystem>(j, "parMeiBi", b.parMeiBi, "ParticleSystem", b, ctx);
    DeferOne<eng::ParticleSystem>(j, "parShuaZi", b.parShuaZi, "ParticleSystem", b, ctx);
    DeferOne<eng::ParticleSystem>(j, "parJieMao", b.parJieMao, "ParticleSystem", b, ctx);
}

void LoadRolePartIcon(RolePartIcon& icon, const json& j, eng::TemplateContext& ctx) {
    icon.SprSpace = SpriteOrError(j, "SprSpace", icon, ctx);
    if (std::string shader = eng::JsonString(j, "IconMaterial"); !shader.empty()) icon.IconMaterial = MaterialNamed(shader);
    // "" names the icon's own node, where the frame's mask sits above the holders.
    if (j.contains("ItemMask")) {
        std::string path = eng::JsonString(j, "ItemMask");
        ctx.Defer([&icon, path, &ctx] {
            eng::Node* n = ctx.Resolve(path, icon.node());
            icon.ItemMask = eng::Ref<eng::Mask>(n ? n->GetComponent<eng::Mask>() : nullptr);
            if (n && !icon.ItemMask) ctx.Error(*n, "'ItemMask' names a node without Mask");
        });
    }
    {
        std::vector<std::string> paths = JsonPaths(j, "ListGoPart", icon, ctx);
        ctx.Defer([&icon, paths, &ctx] {
            icon.ListGoPart.clear();
            for (const auto& path : paths) icon.ListGoPart.emplace_back(ctx.Resolve(path, icon.node()));
        });
    }
    for (const auto& f : RolePartIcon::kImageLists)
        DeferList<eng::Image>(j, f.key, icon.*f.list, "Image", icon, ctx);
}

void LoadRoleEdit(RoleEdit& edit, const json& j, eng::TemplateContext& ctx) { (void)edit, (void)j, (void)ctx; }

}  // namespace

void RegisterCharacterComponents(eng::ComponentFactory& f) {
    f.Register<CustomImage>(CustomImage::kClassName, [](CustomImage& img, const json& j, eng::TemplateContext& ctx) {
        img.color = eng::JsonColor(j, "color", img.color);
        img.raycastTarget = eng::JsonBool(j, "raycast", img.raycastTarget);
        if (auto sprite = SpriteOrError(j, "sprite", img, ctx)) img.sprite = sprite;
    });
    f.Register<HeadBelt>(HeadBelt::kClassName, [](HeadBelt& h, const json& j, eng::TemplateContext& ctx) {
        DeferOne<eng::Text>(j, "Title", h.Title, "Text", h, ctx);
    });
    f.Register<RoleBody>(RoleBody::kClassName, LoadRoleBody);
    f.Register<RolePartIcon>(RolePartIcon::kClassName, LoadRolePartIcon);
    f.Register<RoleEdit>(RoleEdit::kClassName, LoadRoleEdit);
}
