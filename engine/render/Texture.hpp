#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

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

/// Owns one SDL_Texture whose pixels are premultiplied.
class Texture final {
public:
    Texture(SDL_Texture* t, int w, int h, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* get() const { return t_; }
    int width() const { return w_; }
    int height() const { return h_; }
    const std::string& name() const { return name_; }

    /// Uploads a premultiplied RGBA32 surface into a new static texture; null (and a log line) on failure.
    static std::shared_ptr<Texture> FromPremultipliedSurface(SDL_Renderer* r, SDL_Surface* rgba, std::string name);
    /// A render target of the given size; null on failure.
    static std::shared_ptr<Texture> CreateTarget(SDL_Renderer* r, int w, int h, std::string name);

private:
    SDL_Texture* t_;
    int w_, h_;
    std::string name_;
};

/// The blend mode every draw uses: premultiplied source over.
SDL_BlendMode PremultipliedBlend();
/// Additive for premultiplied sources (highlight passes).
SDL_BlendMode PremultipliedAdditive();

}  // namespace eng
