#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

/// Our backend on SDL_Renderer (opengles2 on Linux and phones): batches textured quads into
/// SDL_RenderGeometry calls while texture, blend mode, clip and target stay the same.
class Renderer final {
public:
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The renderer of the running app, or null (headless logic-only tests have none).
    static Renderer* Current() { return current_; }
    SDL_Renderer* sdl() const { return sdl_; }

    /// Output size in pixels of the current target.
    SDL_Point OutputSize() const;
    void Clear(Color color);
    /// Premultiplied colour bytes for a straight colour with an extra alpha factor.
    static SDL_Color Premul(Color c, float alpha = 1);

    /// One quad: corners in pixels (top-left, top-right, bottom-right, bottom-left) and texture
    /// coordinates 0..1 in the same order. A null texture draws a flat colour.
    void DrawQuad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
                  SDL_BlendMode blend);
    /// Triangles with their own vertex colours (premultiplied).
    void DrawTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                       int indexCount, SDL_BlendMode blend);
    /// Sends what is batched to SDL.
    void Flush();

    /// Scissor in pixels of the current target; null removes it. Nested clips intersect.
    void PushClip(SDL_Rect clip);
    void PopClip();
    const SDL_Rect* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

    /// Draws into `target` until the matching PopTarget. Clips are kept per target.
    void PushTarget(const std::shared_ptr<Texture>& target);
    void PopTarget();

    /// Copies all of `texture` (a render target of the window's size) onto the window, pixel for
    /// pixel, with the GL driver's framebuffer blit: far cheaper for a software GL than drawing it
    /// as a quad. False (nothing done) where the driver has no blit; the caller draws it then.
    bool BlitToWindow(SDL_Texture* texture, int width, int height);
    /// Reads RGBA32 bytes (premultiplied as drawn) of a rectangle of the current target.
    bool ReadPixels(SDL_Rect rect, std::vector<uint8_t>& rgba);
    /// Shows the frame, and hands it to the GL driver at once: a driver that shows nothing (the
    /// offscreen video driver's) would otherwise keep every frame's commands until something
    /// reads the frame back.
    void Present();

    /// Whether subtrees that allow it (the character's layers) are composited on the CPU and
    /// drawn as one texture; false draws every layer through the GL driver.
    bool cpuCompositing() const { return cpuCompositing_; }
    void SetCpuCompositing(bool on) { cpuCompositing_ = on; }
    /// The name the GL driver gives itself (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string DriverName() const;
    /// Whether that driver renders in software on the CPU.
    static bool IsSoftwareDriver(const std::string& name);

    /// Whether a quad lays `texture`'s texels one to one on whole pixels, upright: drawn with
    /// nearest sampling then, which gives the same picture as linear and costs a software GL less.
    static bool PixelExact(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4]);

    /// Asks for the next frame to be drawn even when the scene looks the same: what was drawn
    /// now stands in for a picture still to come (a moving composite drawn transformed).
    void RequestRedraw() { redrawRequested_ = true; }
    /// Whether a redraw was asked for since the last call.
    bool TakeRedrawRequest() {
        bool asked = redrawRequested_;
        redrawRequested_ = false;
        return asked;
    }
    /// An opaque rectangle of the window (whole pixels) and its place in the frame's draw order.
    struct Occluder {
        SDL_Rect rect;
        int order;
    };
    /// The opaque rectangles the rest of this frame will draw on the window: what a later one
    /// covers is left out of every draw on the window before it (render targets are not affected).
    /// An empty list turns this off.
    void SetOccluders(std::vector<Occluder> occluders);
    /// The place in the draw order of what is drawn next.
    void SetDrawOrder(int order) { drawOrder_ = order; }

    int drawCallsThisFrame() const { return drawCalls_; }
    /// Drops what the renderer keeps about a texture that is being destroyed.
    void ForgetTexture(SDL_Texture* texture);
    void ResetStats() { drawCalls_ = 0; }

private:
    void ApplyClip();
    /// Whether the bounding box of `points` lies wholly outside the current clip.
    bool OutsideClip(const SDL_FPoint* points, int count) const;

    SDL_Texture* WhiteTexture();
    void Queue(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
               SDL_BlendMode blend);
    /// Whether a later occluder hides all of `points`' bounding box.
    bool Occluded(const SDL_FPoint* points, int count) const;
    /// Draws what later occluders leave of the quad; false when none touches it (nothing drawn).
    bool DrawAroundOccluders(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
                             SDL_BlendMode blend);
    /// Whether the quad is an axis-aligned rectangle over all of the current target, with no clip
    /// hiding any of it.
    bool CoversTarget(const SDL_FPoint corners[4]) const;
    /// Gives the batch's texture nearest sampling while it is drawn one texel per pixel.
    void ChooseFilter();

    static inline Renderer* current_ = nullptr;
    SDL_Renderer* sdl_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_NONE;
    bool batchPixelExact_ = false;
    std::unordered_set<SDL_Texture*> sharpened_;  // linear textures switched to nearest here
    std::vector<SDL_Rect> clips_;
    struct TargetState {
        std::shared_ptr<Texture> target;
        std::vector<SDL_Rect> clips;
    };
    std::vector<TargetState> targets_;
    int drawCalls_ = 0;
    std::vector<Occluder> occluders_;
    int drawOrder_ = 0;
    bool cpuCompositing_ = false;
    bool redrawRequested_ = false;
    using GlFlush = void (*)();
    GlFlush glFlush_ = nullptr;
    struct GlBlit;
    std::unique_ptr<GlBlit> blit_;  // the driver's framebuffer blit, once looked up
    std::shared_ptr<Texture> white_;
};

}  // namespace eng
