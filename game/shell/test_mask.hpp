#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <memory>
#include <set>
#include <string>

namespace eng {
class Material;
}

/// Drives three float properties of a material every frame (a decoration on a template). Without a
/// material of its own it takes the one of the graphic on its object when it wakes.
class test_mask final : public eng::Component {
public:
    static constexpr const char* kClassName = "test_mask";
    const char* TypeName() const override { return kClassName; }

    void Awake() override;
    void Update() override;

    std::shared_ptr<eng::Material> xx;
    std::string propertiesName1;
    float propertiesSet1 = 0;
    std::string propertiesName2;
    float propertiesSet2 = 0;
    std::string propertiesName3;
    float propertiesSet3 = 0;
    /// Kept with the others on the template; nothing applies it.
    std::string propertiesName4;
    eng::Color propertiesSet4{1, 1, 1, 1};

private:
    void Apply(const std::string& name, float value);
    std::set<std::string> reported_;
};
