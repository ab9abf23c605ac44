#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Texture.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace eng {

/// A hash of everything the look of `node`'s children depends on, mixed with `seed`.
/// `cacheable` turns false when something under it changes every frame or cannot be seen into
/// (live particles, unknown drawing components).
uint64_t ChildrenLookHash(const Node& node, uint64_t seed, bool& cacheable);
/// A seed for the hash from where the node lands on its target.
uint64_t LookSeed(const Affine& toPixels, float alpha, SDL_Point target, uint64_t extra);

/// Keeps what its node's children drew in a texture while nothing under it changes, and draws
/// that texture instead of the children: most frames of a dress-up screen show the same
/// character. Each frame it hashes what the children's look depends on (active flags,
/// rectangles, sprites, colours, fills, texts, material versions, canvas groups and the node's
/// place on the target); after `settleFrames` equal frames the children are composed into the
/// cache once. A running particle system, or a drawing component the hash does not know, keeps
/// the subtree live. The cache covers the node's rectangle grown by `padding`.
class SubtreeCache final : public Component {
public:
    const char* TypeName() const override { return "SubtreeCache"; }

    int settleFrames = 1;
    float padding = 0;  // units

    /// Forces the subtree (of every cache above `node`) to be drawn afresh next frame: for
    /// components whose look changes in ways the hash cannot see.
    static void MarkChanged(Node& node);

    /// Whether the last draw came from the cached texture.
    bool drewFromCache() const { return fromCache_; }
    /// How many times the children were composed into the cache.
    int composeCount() const { return composes_; }

    unsigned RenderRole() const override { return RenderWrapsChildren; }
    bool BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    void EndChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    void OnDestroy() override { cache_.reset(); }

private:
    void DrawCache(DrawContext& ctx) const;

    std::shared_ptr<Texture> cache_;
    SDL_Rect bounds_{0, 0, 0, 0};
    uint64_t lastHash_ = 0;
    uint64_t changes_ = 0;
    int stable_ = 0;
    bool valid_ = false;
    bool composing_ = false;
    bool fromCache_ = false;
    int composes_ = 0;
    Affine saved_;
};

}  // namespace eng
