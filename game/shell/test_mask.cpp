/*
 * Writes up to three named float values into a material each frame; an empty name turns its slot
 * off. Without a material, Update does nothing.
 */
#include "game/shell/test_mask.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Graphic.hpp"

void test_mask::Awake() {
    // A material assigned beforehand wins; otherwise the graphic's own is shared, not copied, so
    // writes show on that graphic.
    if (!xx)
        if (auto* g = node().GetComponent<eng::Graphic>()) xx = g->material;
}

void test_mask::Update() {
    if (!xx) return;
    Apply(propertiesName1, propertiesSet1);
    Apply(propertiesName2, propertiesSet2);
    Apply(propertiesName3, propertiesSet3);
}

void test_mask::Apply(const std::string& name, float value) {
    if (name.empty()) return;
    if (xx->FindProperty(name) < 0) {
        // Once per name: this runs every frame.
        if (reported_.insert(name).second)
            eng::Log::Error(kClassName, fmt::format("{}: the material {} has no property '{}'", node().Path(),
                                                    xx->shader(), name));
        return;
    }
    xx->SetFloat(name, value);
}
