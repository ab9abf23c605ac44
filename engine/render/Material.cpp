/*
 * Holds a shader's named floats and keywords, and turns sprites into the recoloured and highlight
 * variants they are drawn with. Changes go through SetFloat and the keyword methods, which raise
 * the version only when something really differs; lookKey uses that version to decide whether its
 * cached hash still holds. DrawSprite and ShineSprite each keep their own list of variants, which
 * own the generated sprites but only weakly refer to the sources. Nothing here locks, so calls
 * that share one material must not overlap across threads.
 */
#include "engine/render/Material.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Recolour.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace eng {
namespace {

// Positions matter as much as names, since the colour getters read by index. The 17 real names are
// followed by fillers _Reserved17 to _Reserved42, which puts _HueShift at exactly 43. A new name
// added before the loop just uses up one filler.
std::vector<std::string> ClothingPropertyNames() {
    // The first properties are those every UI shader carries (texture, tint, stencil state for
    // masks, clipping); the shine follows; the colour values sit at 43, 44 and 45.
    std::vector<std::string> names = {"_MainTex",         "_Color",           "_StencilComp",   "_Stencil",
                                      "_StencilOp",       "_StencilWriteMask", "_StencilReadMask", "_ColorMask",
                                      "_UseUIAlphaClip",  "_ClipRect",        "_UIMaskSoftnessX", "_UIMaskSoftnessY",
                                      "_TextureSampleAdd", "_ShineStrength",   "_ShineWidth",    "_ShineSpeed",
                                      "_ShinePhase"};
    while (names.size() < size_t(Material::kHueIndex)) names.push_back(fmt::format("_Reserved{}", names.size()));
    names.push_back("_HueShift");
    names.push_back("_Saturation");
    names.push_back("_Value");
    return names;
}

}  // namespace

// The values are sized from names_, not from the parameter, which has already been moved from. The
// shine positions are looked up once here and stay -1 when the list lacks them.
Material::Material(std::string shader, std::vector<std::string> propertyNames)
    : shader_(std::move(shader)), names_(std::move(propertyNames)), values_(names_.size(), 0.f) {
    recolours_ = shader_ == kClothingShader;
    shineIndex_ = FindProperty("_ShineStrength");
    phaseIndex_ = FindProperty("_ShinePhase");
}

std::shared_ptr<Material> Material::Clothing() {
    auto m = std::make_shared<Material>(kClothingShader, ClothingPropertyNames());
    m->values_[kSaturationIndex] = 1;
    m->values_[kValueIndex] = 1;
    if (m->shineIndex_ >= 0) m->values_[m->shineIndex_] = kShinePeak;
    // A shine switched on without a sweep shows its band across the middle of the picture.
    if (m->phaseIndex_ >= 0) m->values_[m->phaseIndex_] = 0.5f;
    return m;
}

// The variant caches are not copied and the version starts again at 1, so versions of two
// materials cannot be compared; lookKey can.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(shader_, names_);
    m->values_ = values_;
    m->keywords_ = keywords_;
    return m;
}

std::string Material::GetPropertyName(int index) const {
    ENG_FAIL_IF(index < 0 || index >= propertyCount(), std::string(), "Material",
                "property index {} out of range (shader {} has {})", index, shader_, propertyCount());
    return names_[size_t(index)];
}

int Material::FindProperty(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return int(i);
    return -1;
}

float Material::GetFloat(int index) const {
    ENG_FAIL_IF(index < 0 || index >= propertyCount(), 0.f, "Material", "property index {} out of range (shader {} has {})",
                index, shader_, propertyCount());
    return values_[size_t(index)];
}

float Material::GetFloat(std::string_view name) const {
    int i = FindProperty(name);
    ENG_FAIL_IF(i < 0, 0.f, "Material", "shader {} has no property {}", shader_, name);
    return values_[size_t(i)];
}

uint64_t Material::lookKey() const {
    // The version starts at 1 and the cached one at 0, so the first call computes the hash.
    if (lookKeyVersion_ == version_) return lookKey_;
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    };
    mix(std::hash<std::string>()(shader_));
    for (float v : values_) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        mix(u);
    }
    // Keywords are a set: their order does not change the look.
    uint64_t keys = 0;
    // A sum is the same in any order, unlike mix. EnableKeyword keeps duplicates out, so each
    // keyword counts once.
    for (const std::string& k : keywords_) keys += std::hash<std::string>()(k) * 0x9E3779B97F4A7C15ull;
    mix(keys);
    lookKey_ = h;
    lookKeyVersion_ = version_;
    return h;
}

bool Material::SetFloat(int index, float value) {
    ENG_FAIL_IF(index < 0 || index >= propertyCount(), false, "Material",
                "property index {} out of range (shader {} has {}); value {} ignored", index, shader_, propertyCount(), value);
    // Setting the value already held still succeeds but leaves the version alone, so nothing is
    // taken as changed.
    if (values_[size_t(index)] != value) {
        values_[size_t(index)] = value;
        ++version_;
    }
    return true;
}

bool Material::SetFloat(std::string_view name, float value) {
    int i = FindProperty(name);
    ENG_FAIL_IF(i < 0, false, "Material", "shader {} has no property {}; value {} ignored", shader_, name, value);
    return SetFloat(i, value);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (IsKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    ++version_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// The size checks cover a material built with the clothing shader's name but a short list: with 44
// names the hue is read, while saturation and value fall back to a neutral 1.
float Material::hueShift() const { return recolours_ && propertyCount() > kHueIndex ? values_[kHueIndex] : 0.f; }
float Material::saturation() const { return recolours_ && propertyCount() > kSaturationIndex ? values_[kSaturationIndex] : 1.f; }
float Material::value() const { return recolours_ && propertyCount() > kValueIndex ? values_[kValueIndex] : 1.f; }
float Material::shineStrength() const { return shineIndex_ >= 0 ? Clamp01(values_[size_t(shineIndex_)]) : kShinePeak; }
float Material::shinePhase() const { return phaseIndex_ >= 0 ? Clamp01(values_[size_t(phaseIndex_)]) : 0.5f; }

std::shared_ptr<Sprite> Material::DrawSprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !sprite->texture || !recolours_) return sprite;
    HsvShift shift{hueShift(), saturation(), value()};
    if (shift.IsIdentity()) return sprite;
    uint64_t key = shift.Key();
    for (auto& v : variants_)
        if (v.key == key && v.sourceSprite.lock() == sprite && v.source.lock() == sprite->texture) return v.sprite;
    // Variants of older values are of no use any more; those of pieces no longer shown go when
    // their sprites do, or, past a handful, oldest first.
    std::erase_if(variants_, [&](const Variant& v) { return v.key != key || v.sourceSprite.expired(); });
    // New variants are appended, so the first is the oldest. Dropping it does not harm a caller
    // that still holds its pointer.
    if (variants_.size() >= 64) variants_.erase(variants_.begin());
    auto tex = RecolouredTexture(sprite->texture, shift);
    if (!tex) return sprite;  // cannot read the pixels: draw the picture as it is
    // The copy keeps the sprite's region and other settings; only the texture is replaced, and the
    // source sprite stays untouched.
    auto out = std::make_shared<Sprite>(*sprite);
    out->texture = std::move(tex);
    variants_.push_back({sprite->texture, key, sprite, out});
    return out;
}

std::shared_ptr<Sprite> Material::ShineSprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !sprite->texture || !shineOn()) return nullptr;
    for (auto& v : shines_)
        if (v.sourceSprite.lock() == sprite && v.source.lock() == sprite->texture) return v.sprite;
    std::erase_if(shines_, [](const Variant& v) { return v.sourceSprite.expired(); });
    auto tex = SilhouetteTexture(sprite->texture);
    if (!tex) return nullptr;
    auto out = std::make_shared<Sprite>(*sprite);
    out->texture = std::move(tex);
    // The key stays 0 because the silhouette does not depend on the colour values: changing the
    // hue leaves these entries valid. Strength and phase are read separately when the band is
    // drawn.
    shines_.push_back({sprite->texture, 0, sprite, out});
    return out;
}

}  // namespace eng
