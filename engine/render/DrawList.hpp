#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Component;
class Material;
class Node;

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// One step of what a frame draws. The scene records these in draw order (each node's own
/// drawing, then what wraps its children, the children, and the wraps' ends); a backend plays
/// them back. Everything is in world units, so a backend that moves the drawing onto a scratch
/// target (a mask, a cache) only changes its own mapping. A recording lives for one pass: it
/// points at nodes and components without owning them.
struct DrawCommand {
    enum class Kind : uint8_t {
        Picture,  ///< a sprite (or a flat colour) over `rect`, with its material and colour
        Custom,   ///< a component that draws itself (text, particles, pictures drawn another way)
        Begin,    ///< a component around the node's children: a clip, a mask, a cached subtree
        End,      ///< the end of a Begin, after the children, in the reverse order of the Begins
        Mark,     ///< a node that draws nothing, kept for the frame's draw order
    };
    /// What a Begin does to the children; the CPU backend composites only what it knows.
    enum class Wrap : uint8_t { Other, Clip, Mask, Cache };

    Kind kind = Kind::Mark;
    Wrap wrap = Wrap::Other;
    /// Picture: false when nothing of it shows (no alpha, or the graphic of a mask that hides it);
    /// the CPU backend still judges whether it could draw it.
    bool visible = true;
    /// The node's number in the frame's draw order (0 outside a whole-scene pass).
    int order = 0;
    /// Begin: index of the node's first End, where a backend goes when the children are skipped.
    uint32_t end = 0;

    Node* node = nullptr;
    Affine localToWorld;
    Rect localRect;  ///< the node's rectangle, relative to its pivot
    float alpha = 1;  ///< inherited from canvas groups
    /// Custom, Begin and End: the component played back.
    Component* component = nullptr;

    /// Picture, and a mask's picture: null draws a flat colour (a mask without one hides its children).
    std::shared_ptr<Sprite> sprite;
    Material* material = nullptr;
    Color color = Color::White();
    Rect rect;  ///< where the picture goes, node space (aspect already kept)
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

/// The recording of one pass.
class DrawList final {
public:
    std::vector<DrawCommand> commands;

    /// A command for `node` as it stands in the pass, appended; the reference lives until the next Add.
    DrawCommand& Add(DrawCommand::Kind kind, Node& node, const Affine& localToWorld, Rect localRect, float alpha,
                     int order) {
        DrawCommand& c = commands.emplace_back();
        c.kind = kind;
        c.node = &node;
        c.localToWorld = localToWorld;
        c.localRect = localRect;
        c.alpha = alpha;
        c.order = order;
        return c;
    }
    void Clear() { commands.clear(); }
    bool empty() const { return commands.empty(); }
    size_t size() const { return commands.size(); }
};

}  // namespace eng
