#pragma once
#include "engine/render/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A shader's look as the game sees it: an ordered list of named float properties and a set of
/// keywords. Images that share one material share its values (one clothing category's layers
/// share one). Every change bumps `version()`, which is how drawing knows nothing changed.
class Material final {
public:
    /// A material of shader `shader` whose property list has these names, every value 0.
    explicit Material(std::string shader = "UI/Default", std::vector<std::string> propertyNames = {});

    /// The clothing shader: the colour values (hue shift in turns, saturation, value) at positions
    /// 43, 44 and 45, the shine strength, and the keyword SHINE_ON. Values start at 0, 1, 1.
    static std::shared_ptr<Material> Clothing();
    static constexpr int kHueIndex = 43;
    static constexpr int kSaturationIndex = 44;
    static constexpr int kValueIndex = 45;
    static constexpr const char* kShineKeyword = "SHINE_ON";
    static constexpr const char* kClothingShader = "Atelier/Clothing";

    /// An independent copy (values, keywords, shader); the copy shares no state with this one.
    std::shared_ptr<Material> Clone() const;

    const std::string& shader() const { return shader_; }
    int propertyCount() const { return int(names_.size()); }
    /// The name of the property at `index`; "" (and a log line) when out of range.
    std::string GetPropertyName(int index) const;
    /// Position of a named property, or -1.
    int FindProperty(std::string_view name) const;
    /// The value at `index`; 0 (and a log line) when out of range.
    float GetFloat(int index) const;
    float GetFloat(std::string_view name) const;
    /// Sets the value at `index`; out of range logs and changes nothing (returns false).
    bool SetFloat(int index, float value);
    bool SetFloat(std::string_view name, float value);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    /// Grows on every change of a value or keyword.
    uint64_t version() const { return version_; }
    /// A hash of the values and keywords: equal whenever they are, even after changes that were
    /// undone (a highlight switched off and on again), so a look set back is known as the same.
    uint64_t lookKey() const;

    /// Whether this shader recolours its sprites (the clothing shader does).
    bool recolours() const { return recolours_; }
    float hueShift() const;
    float saturation() const;
    float value() const;
    bool shineOn() const { return IsKeywordEnabled(kShineKeyword); }
    /// Strength of the additive highlight: the share of white (0..1) the middle of the glint band
    /// adds where the picture is opaque.
    float shineStrength() const;
    /// Where the glint band is in its sweep across the picture, 0..1 (see Glint).
    float shinePhase() const;
    /// The clothing shader's highlight strength.
    static constexpr float kShinePeak = 0.7f;

    /// The sprite to draw for `sprite` through this material: a recoloured variant (made on the
    /// CPU once per texture and values, then cached) or `sprite` itself when nothing is to be
    /// changed or the pixels cannot be read. Lives as long as the returned pointer is held.
    std::shared_ptr<Sprite> DrawSprite(const std::shared_ptr<Sprite>& sprite);
    /// The highlight picture of `sprite` (white where it is opaque) that the glint band is drawn
    /// through, additively, or null when the shine is off.
    std::shared_ptr<Sprite> ShineSprite(const std::shared_ptr<Sprite>& sprite);

private:
    struct Variant {
        std::weak_ptr<Texture> source;
        uint64_t key = 0;
        std::weak_ptr<Sprite> sourceSprite;  // the sprite it was made for
        std::shared_ptr<Sprite> sprite;
    };
    std::string shader_;
    std::vector<std::string> names_;
    std::vector<float> values_;
    std::vector<std::string> keywords_;
    uint64_t version_ = 1;
    mutable uint64_t lookKey_ = 0;
    mutable uint64_t lookKeyVersion_ = 0;
    bool recolours_ = false;
    int shineIndex_ = -1;
    int phaseIndex_ = -1;
    std::vector<Variant> variants_;
    std::vector<Variant> shines_;
};

}  // namespace eng
