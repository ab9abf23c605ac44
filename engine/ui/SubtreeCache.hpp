#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/CpuCompositor.hpp"
#include "engine/render/Texture.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace eng {

class CpuCompositor;

/// A hash of everything the look of `node`'s children depends on, mixed with `seed`.
/// `cacheable` turns false when something under it changes every frame or cannot be seen into
/// (live particles, unknown drawing components).
uint64_t ChildrenLookHash(const Node& node, uint64_t seed, bool& cacheable);
/// What one component's own look depends on (not its node's place); `known` false as above.
uint64_t ComponentLookHash(const Component& c, bool& known);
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
    /// Whether the children may be composited on the CPU when the renderer does that: then every
    /// changed frame is composited there and uploaded as one texture, and while the subtree only
    /// moves or zooms the last composite is drawn transformed until the motion stops.
    bool allowCpu = true;
    /// While set, the children are not drawn: the picture of the last frame drawn stays (a
    /// character keeps its previous look until every piece of the next one has arrived, then
    /// shows it whole in one frame). Before the first frame nothing is drawn; on the GPU path,
    /// without `keepsLastFrame`, a subtree drawn live since its cache was last made is drawn live.
    bool hold = false;
    /// Whether every frame drawn through the GPU is composed into the cache, so that `hold`
    /// always has the last frame to show (at the cost of one more pass over the node's
    /// rectangle on frames that change). The CPU path always has it.
    bool keepsLastFrame = false;

    /// Forces the subtree (of every cache above `node`) to be drawn afresh next frame: for
    /// components whose look changes in ways the hash cannot see.
    static void MarkChanged(Node& node);

    /// Whether the last draw came from the cached texture.
    bool drewFromCache() const { return fromCache_; }
    /// How many times the children were composed into the cache.
    int composeCount() const { return composes_; }
    /// How many times the children were composited on the CPU, and whether the last draw was
    /// that composite (1:1 or transformed during a motion).
    int cpuComposeCount() const { return cpuComposes_; }
    bool drewFromCpu() const { return fromCpu_; }
    bool drewTransformed() const { return transformed_; }
    /// The compositor of the CPU path (null until used).
    const CpuCompositor* cpuCompositor() const { return cpu_.get(); }

    unsigned RenderRole() const override { return RenderWrapsChildren; }
    void RecordWrap(DrawCommand& begin) const override;
    bool BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    void EndChildren(DrawContext& ctx, const NodeDrawInfo& info) override;
    void OnDestroy() override;
    ~SubtreeCache() override;

private:
    void DrawCache(DrawContext& ctx) const;
    bool DrawHeld(DrawContext& ctx, const NodeDrawInfo& info);
    bool BeginCpu(DrawContext& ctx, const NodeDrawInfo& info);
    void DrawCpu(DrawContext& ctx, const Affine& toPixels);

    std::shared_ptr<Texture> cache_;
    SDL_Rect bounds_{0, 0, 0, 0};
    uint64_t lastHash_ = 0;
    uint64_t cacheHash_ = 0;  // lastHash_ when the cache was composed
    uint64_t changes_ = 0;
    int stable_ = 0;
    bool valid_ = false;
    bool drawnOnce_ = false;
    bool composing_ = false;
    bool fromCache_ = false;
    int composes_ = 0;
    Affine saved_;

    std::unique_ptr<CpuCompositor> cpu_;
    std::shared_ptr<Texture> cpuTexture_;
    Affine cpuGeom_, lastGeom_;
    SDL_Point cpuOut_{0, 0}, lastOut_{0, 0};
    SDL_Rect cpuBounds_{0, 0, 0, 0};
    uint64_t cpuContent_ = 0;
    uint64_t refusedContent_ = 0;
    bool cpuRefused_ = false;
    int64_t lastFrame_ = -1;
    bool cpuValid_ = false;
    int cpuComposes_ = 0;
    bool fromCpu_ = false;
    bool transformed_ = false;
    SDL_ScaleMode cpuScale_ = SDL_ScaleModeLinear;
};

}  // namespace eng
