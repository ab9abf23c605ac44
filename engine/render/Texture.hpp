#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// Live counts of the SDL objects we own; the test fixture checks they return to zero.
struct SdlObjectCounts {
    static inline std::atomic<int> textures{0};
    static inline std::atomic<int> surfaces{0};
};

/// Owns one SDL_Surface.
class Surface final {
public:
    Surface() = default;
    explicit Surface(SDL_Surface* s) : s_(s) {
        if (s_) ++SdlObjectCounts::surfaces;
    }
    Surface(Surface&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    Surface& operator=(Surface&& o) noexcept {
        if (this != &o) {
            Reset();
            s_ = o.s_;
            o.s_ = nullptr;
        }
        return *this;
    }
    ~Surface() { Reset(); }
    void Reset() {
        if (s_) {
            SDL_FreeSurface(s_);
            --SdlObjectCounts::surfaces;
            s_ = nullptr;
        }
    }
    SDL_Surface* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    /// A new RGBA32 (bytes R, G, B, A in memory) surface; null on failure.
    static Surface CreateRgba(int w, int h);

private:
    SDL_Surface* s_ = nullptr;
};

/// Converts `src` to RGBA32 with premultiplied alpha (a new surface; null on failure).
Surface PremultipliedCopy(SDL_Surface* src);
/// In place, on an RGBA32 surface.
void Premultiply(SDL_Surface* rgba);

/// Premultiplied RGBA32 pixels (bytes R, G, B, A), rows top to bottom, no padding.
struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t AlphaAt(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
};

/// The pixels of an RGBA32 surface copied into a buffer, its rows packed (no pitch padding).
std::shared_ptr<PixelBuffer> PixelBufferFromSurface(SDL_Surface* rgba);

/// Owns one SDL_Texture whose pixels are premultiplied. A texture made from CPU pixels keeps
/// them and reaches the GL driver only when something draws it through the renderer: pictures
/// that only the CPU compositor uses never get a driver copy.
class Texture final {
public:
    Texture(SDL_Texture* t, int w, int h, std::string name);
    /// A texture uploaded on first use of `get()` (the pixels stay for the CPU compositor).
    Texture(SDL_Renderer* r, std::shared_ptr<const PixelBuffer> pixels, std::string name);
    /// A w x h texture whose pixels are not decoded yet: `reload` decodes them when the compositor
    /// or a draw first needs them.
    Texture(SDL_Renderer* r, int w, int h, std::string name, std::function<std::shared_ptr<const PixelBuffer>()> reload);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The driver's texture, uploaded now if this one was made from CPU pixels (main thread only).
    SDL_Texture* get() const;
    /// The premultiplied CPU pixels, or null for a texture that only lives in the driver.
    const std::shared_ptr<const PixelBuffer>& cpuPixels() const { return pixels_; }
    /// The same for the CPU compositor, which keeps them from being dropped at the upload: a
    /// picture the compositor never used lives only in the driver once drawn there.
    std::shared_ptr<const PixelBuffer> CpuPixelsForCompositing() const {
        cpuUsed_ = true;
        return pixels_;
    }
    /// Where the CPU pixels can be had again (a decode of the file they came from). A texture
    /// that can reload its pixels gives them up once the compositor has scaled what it needs,
    /// and the oldest of such pixels go when those waiting for the compositor exceed a budget.
    using Reload = std::function<std::shared_ptr<const PixelBuffer>()>;
    void SetReload(Reload reload);
    bool reloadable() const { return bool(reload_); }
    /// The CPU pixels for the compositor, decoded again if they were given up; null when that
    /// fails. Safe from worker threads.
    std::shared_ptr<const PixelBuffer> LoadCpuPixels() const;
    /// The CPU pixels held now, without decoding any (null when there are none); safe while
    /// workers reload or give them up.
    std::shared_ptr<const PixelBuffer> HeldCpuPixels() const;
    /// Gives up the CPU pixels of a reloadable texture (they come back with `LoadCpuPixels`).
    void DropCpuPixels() const;
    /// Bytes of reloadable CPU pixels held now, and the budget beyond which the oldest go
    /// (pixels nothing has drawn yet go only beyond two budgets).
    static size_t reloadableBytes();
    static inline size_t reloadableBudget = size_t(16) << 20;

    /// Whether the driver holds a copy.
    bool uploaded() const { return t_ != nullptr; }
    /// Whether every pixel is fully opaque (known for textures made from pixels; false otherwise).
    bool opaque() const { return opaque_; }
    /// Whether every alpha byte of RGBA32 rows is 255.
    static bool AllOpaque(const uint8_t* rgba, int w, int h, size_t pitch);
    int width() const { return w_; }
    int height() const { return h_; }
    const std::string& name() const { return name_; }
    /// A number no other texture of this run has, even one made at the same address after this
    /// one is gone: what a frame's look is hashed by.
    uint64_t serial() const { return serial_; }

    /// Uploads a premultiplied RGBA32 surface into a new static texture; null (and a log line) on failure.
    static std::shared_ptr<Texture> FromPremultipliedSurface(SDL_Renderer* r, SDL_Surface* rgba, std::string name);
    /// A render target of the given size; null on failure.
    static std::shared_ptr<Texture> CreateTarget(SDL_Renderer* r, int w, int h, std::string name);
    /// Keeps a premultiplied RGBA32 surface's pixels on the CPU; uploaded on first draw.
    static std::shared_ptr<Texture> FromPremultipliedSurfaceDeferred(SDL_Renderer* r, SDL_Surface* rgba, std::string name);
    static std::shared_ptr<Texture> FromPixels(SDL_Renderer* r, std::shared_ptr<const PixelBuffer> pixels, std::string name);
    /// A w x h texture whose pixels `reload` decodes when something first needs them (the
    /// compositor's worker that scales it, or the upload of a draw through the renderer).
    static std::shared_ptr<Texture> DecodedOnFirstUse(SDL_Renderer* r, int w, int h, std::string name, Reload reload);
    /// Whether textures of decoded pictures keep CPU pixels and upload on first draw (the CPU
    /// compositing path turns this on).
    static inline bool deferUploads = false;

private:
    void Track() const;    // with the registry's lock held
    void Untrack() const;  // with the registry's lock held

    mutable SDL_Texture* t_;
    Reload reload_;
    mutable bool tracked_ = false;
    mutable std::list<const Texture*>::iterator trackedAt_;
    SDL_Renderer* renderer_ = nullptr;
    mutable std::shared_ptr<const PixelBuffer> pixels_;
    mutable bool cpuUsed_ = false;
    bool opaque_ = false;
    int w_, h_;
    std::string name_;
    uint64_t serial_ = NextSerial();
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

/// The blend mode every draw uses: premultiplied source over.
SDL_BlendMode PremultipliedBlend();
/// Additive for premultiplied sources (highlight passes).
SDL_BlendMode PremultipliedAdditive();
/// Screen for a light of colour only (the source's alpha unused): each colour channel moves
/// towards white by the source's value, d + s(1 - d), and the alpha is kept. Lightening every
/// channel by the same share keeps a colour's hue, and nothing ever clips to white.
SDL_BlendMode LightenScreen();

}  // namespace eng
