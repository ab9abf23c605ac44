#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <memory>

namespace eng {

class Material;

/// Base of everything that paints a node: a colour, whether it catches pointer input, and an
/// optional material.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    /// Shared between images (one category's layers share one); null draws plainly.
    std::shared_ptr<Material> material;

    unsigned RenderRole() const override { return RenderDraws; }
    /// Whether a pointer at `local` (node space) hits this graphic; the rectangle by default.
    virtual bool HitsLocalPoint(Vec2 local, Rect localRect) const { return localRect.Contains(local); }
    /// The size the graphic would like (layout and content size fitters): -1 when it has no opinion.
    virtual Vec2 PreferredSize() const { return {-1, -1}; }
};

}  // namespace eng
