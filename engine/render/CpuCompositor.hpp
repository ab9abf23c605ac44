#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Recolour.hpp"
#include "engine/render/Texture.hpp"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace eng {

class WorkerPool;

/// Composites a subtree of pictures and clip masks on the CPU, the way the GL path would draw it:
/// each piece scaled once to where it lands on the target (its sub-pixel offset built in),
/// recoloured there, then laid OVER in horizontal bands spread over a worker pool, with clip
/// masks as pixman mask operands and the shine as a glint band that lightens. The result is one picture
/// for one texture upload. A software GL spends its time filtering every layer again each frame;
/// here a changed frame costs one plain blend per covered pixel.
class CpuCompositor final {
public:
    CpuCompositor();
    ~CpuCompositor();
    CpuCompositor(const CpuCompositor&) = delete;
    CpuCompositor& operator=(const CpuCompositor&) = delete;

    /// Reads a recording of what a subtree draws (as seen through `worldToPixel`, clipped to
    /// `target`) into a list of operations. False when something cannot be drawn on the CPU
    /// (rotation, text, live particles, clips, fills, components that draw themselves): the
    /// caller draws through the GPU then.
    bool Build(const DrawList& list, const Affine& worldToPixel, SDL_Rect target);
    /// Scales what is missing and composites the list on `pool` (null: on the calling thread).
    void Composite(WorkerPool* pool);

    /// The last composite, premultiplied RGBA32, and where it lies on the target.
    const PixelBuffer& result() const { return result_; }
    SDL_Rect bounds() const { return bounds_; }
    /// The rows of `result()` the last composite drew again, in its own pixels (the whole of it
    /// when its place or size changed): the rest is what the composite before left there.
    SDL_Rect redrawn() const { return redrawn_; }
    /// Rectangles of `result()` (its own pixels, disjoint, top to bottom) outside which every
    /// pixel of the last composite is fully transparent: drawing only them draws the same picture,
    /// and a software GL pays for every pixel of a quad, seen or not.
    const std::vector<SDL_Rect>& covered() const { return covered_; }
    /// Operations of the last build (pieces, shine passes and masks) and pieces scaled by the last composite.
    int opCount() const { return opCount_; }
    int scaledLastComposite() const { return scaledLast_; }
    /// Bytes held by scaled pieces.
    size_t cacheBytes() const;

    /// Rows per band; bands are jobs for the pool.
    static constexpr int kBandRows = 64;

    struct Scaled;
    struct Op;

private:
    struct Source {
        std::shared_ptr<const void> identity;  // what a scaled piece is of, while it lives
        std::shared_ptr<const PixelBuffer> pixels;
        std::shared_ptr<const Texture> reload;
        int width = 0, height = 0;
    };
    static Source SourceOf(const std::shared_ptr<Texture>& texture);
    std::shared_ptr<Scaled> ScaledFor(const Source& src, SDL_Rect region, float x0, float y0, float x1,
                                      float y1, bool alphaOnly, bool border, HsvShift shift, bool recolour, SDL_Color tint, SDL_Rect clip);
    void DropUnused();
    void FindCovered();

    std::vector<Op> ops_;
    std::vector<Op> drawnOps_;  // what `result_` shows now, holding its pieces so none is mistaken for another
    bool drawnValid_ = false;
    SDL_Rect drawnBounds_{0, 0, 0, 0};
    SDL_Rect redrawn_{0, 0, 0, 0};
    std::vector<SDL_Rect> covered_;
    std::vector<std::shared_ptr<Scaled>> pending_;  // to be scaled before the next composite
    std::map<uint64_t, std::shared_ptr<Scaled>> cache_;
    uint64_t build_ = 0;
    PixelBuffer result_;
    SDL_Rect bounds_{0, 0, 0, 0};
    int opCount_ = 0;
    int scaledLast_ = 0;
    int maxDepth_ = 0;
};

}  // namespace eng
