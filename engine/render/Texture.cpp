/*
 * Creates textures and moves their premultiplied pixels between CPU memory and the driver. A
 * texture either wraps a driver texture at once, or holds pixels (or a way to decode them) until
 * `get()` uploads them. Reloadable textures that hold pixels are listed in one shared registry,
 * whose lock guards the list, the byte count and those pixel pointers. Each use moves a texture to
 * the end of the list, and going over the budget takes pixels from the front; LoadCpuPixels
 * decodes them again when asked. The blend modes at the end fit premultiplied colour.
 */
#include "engine/render/Texture.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Renderer.hpp"

#include <cstring>

namespace eng {

Surface Surface::CreateRgba(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

// Surfaces of another format are left untouched. It must run once per picture: a second pass would
// multiply by alpha again and darken translucent pixels.
void Premultiply(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x, p += 4) {
            // For alpha 128 and a channel of 200, t is 25728, t >> 8 is 100, and (25728 + 100) >>
            // 8 gives 100, the rounded value of 200 * 128 / 255.
            unsigned a = p[3];
            if (a == 255) continue;
            // Rounded division by 255, exact for all inputs.
            auto mul = [a](unsigned c) { unsigned t = c * a + 128; return uint8_t((t + (t >> 8)) >> 8); };
            p[0] = mul(p[0]);
            p[1] = mul(p[1]);
            p[2] = mul(p[2]);
        }
    }
    SDL_UnlockSurface(s);
}

Surface PremultipliedCopy(SDL_Surface* src) {
    if (!src) return {};
    // Converting comes first because Premultiply ignores any format but RGBA32; `src` itself stays
    // as it was.
    Surface out(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0));
    if (!out) return {};
    Premultiply(out.get());
    return out;
}

Texture::Texture(SDL_Texture* t, int w, int h, std::string name) : t_(t), w_(w), h_(h), name_(std::move(name)) {
    ++SdlObjectCounts::textures;
}

// The sizes are read from the member, not the argument, which has been moved from by then. This
// relies on `pixels_` being declared before `w_` and `h_`.
Texture::Texture(SDL_Renderer* r, std::shared_ptr<const PixelBuffer> pixels, std::string name)
    : t_(nullptr), renderer_(r), pixels_(std::move(pixels)), w_(pixels_ ? pixels_->width : 0), h_(pixels_ ? pixels_->height : 0),
      name_(std::move(name)) {
    ++SdlObjectCounts::textures;
    // Measured now, since the pixels may be given up after the upload.
    if (pixels_) opaque_ = AllOpaque(pixels_->rgba.data(), w_, h_, size_t(w_) * 4);
}

// `pitch` is the distance between rows in bytes and may exceed `w * 4`, so a rectangle inside a
// larger picture can be tested by pointing `rgba` at its first pixel.
bool Texture::AllOpaque(const uint8_t* rgba, int w, int h, size_t pitch) {
    if (!rgba || w <= 0 || h <= 0) return false;
    // Most pictures with any transparency show it in their first row, so this stops early.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + size_t(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (row[size_t(x) * 4 + 3] != 255) return false;
    }
    return true;
}

Texture::Texture(SDL_Renderer* r, int w, int h, std::string name, Reload reload)
    : t_(nullptr), reload_(std::move(reload)), renderer_(r), w_(w), h_(h), name_(std::move(name)) {
    ++SdlObjectCounts::textures;
}

namespace {
// Reloadable textures holding CPU pixels, oldest first. Pixel pointers of those textures are
// read and written under this lock, since the compositor's workers reload them.
struct ReloadRegistry {
    std::mutex mutex;
    std::list<const Texture*> held;
    size_t bytes = 0;
};
ReloadRegistry& Registry() {
    static ReloadRegistry r;
    return r;
}
size_t BytesOf(const std::shared_ptr<const PixelBuffer>& p) { return p ? p->rgba.size() : 0; }
}  // namespace

void Texture::Track() const {
    auto& reg = Registry();
    // A texture already listed only moves to the end, its bytes being counted before. `pixels_`
    // must be set before the first call, or the count would miss them.
    if (tracked_) reg.held.erase(trackedAt_);
    else reg.bytes += BytesOf(pixels_);
    trackedAt_ = reg.held.insert(reg.held.end(), this);
    tracked_ = true;
    // Pixels nothing has drawn yet were decoded for a screen about to show, which waits for all
    // of its pictures: giving them up would only decode them again for its first frame. So
    // pixels drawn before go first, oldest first, and undrawn ones only beyond two budgets (more
    // would keep a whole screen's worth of pictures the player may never see at once). The one
    // just used stays whatever its size.
    auto evict = [&](size_t budget, bool undrawnToo) {
        for (auto it = reg.held.begin(); it != reg.held.end() && reg.bytes > budget;) {
            // The iterator steps on before Untrack erases this entry; erasing from a std::list
            // leaves the other iterators valid.
            const Texture* old = *it++;
            if (old == this || (!undrawnToo && !old->cpuUsed_)) continue;
            // Untrack subtracts the size of `pixels_`, so it has to run before the reset. Callers
            // that still share the buffer keep it alive.
            old->Untrack();
            old->pixels_.reset();
        }
    };
    if (reg.bytes <= reloadableBudget) return;
    // With the default 16 MiB budget and 4 MiB pictures, a fifth used one pushes out the oldest
    // used one. Unused ones stay until a ninth brings the total to 36 MiB, over the doubled
    // budget.
    evict(reloadableBudget, false);
    evict(2 * reloadableBudget, true);
}

void Texture::Untrack() const {
    if (!tracked_) return;
    auto& reg = Registry();
    reg.bytes -= BytesOf(pixels_);
    reg.held.erase(trackedAt_);
    tracked_ = false;
}

void Texture::SetReload(Reload reload) {
    std::lock_guard lock(Registry().mutex);
    reload_ = std::move(reload);
    // Once the driver has a copy, pixels are not listed here.
    if (reload_ && pixels_ && !t_) Track();
}

std::shared_ptr<const PixelBuffer> Texture::HeldCpuPixels() const {
    if (!reload_) return pixels_;
    std::lock_guard lock(Registry().mutex);
    return pixels_;
}

std::shared_ptr<const PixelBuffer> Texture::LoadCpuPixels() const {
    if (!reload_) {
        cpuUsed_ = true;
        return pixels_;
    }
    std::unique_lock lock(Registry().mutex);
    cpuUsed_ = true;
    if (pixels_) {
        Track();
        return pixels_;
    }
    // Decoding is slow, so it runs without the lock and other workers can go on. Two of them may
    // decode the same picture; the first result stored is kept and both get it.
    lock.unlock();
    auto px = reload_();
    // The size was fixed when the texture was made, and the upload takes its row length from it,
    // so a decode of another size is refused. Nothing is stored on failure, and a later call tries
    // again.
    if (!px || px->width != w_ || px->height != h_) {
        Log::Error("Texture", fmt::format("cannot decode {} again for compositing", name_));
        return nullptr;
    }
    lock.lock();
    if (!pixels_) pixels_ = px;  // another worker may have been first
    Track();
    return pixels_;
}

void Texture::DropCpuPixels() const {
    // Without a reload the pixels could not be had back, so they are kept.
    if (!reload_) return;
    std::lock_guard lock(Registry().mutex);
    Untrack();
    pixels_.reset();
}

size_t Texture::reloadableBytes() {
    std::lock_guard lock(Registry().mutex);
    return Registry().bytes;
}

SDL_Texture* Texture::get() const {
    if (t_ || !renderer_ || w_ <= 0 || h_ <= 0) return t_;
    // `px` holds its own reference, so the buffer outlives the upload even if another thread's
    // Track evicts this texture meanwhile.
    std::shared_ptr<const PixelBuffer> px = reload_ ? LoadCpuPixels() : pixels_;
    if (!px) return t_;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w_, h_);
    // `t_` stays null on failure, so the next call tries the upload again.
    if (!t) {
        Log::Error("Texture", fmt::format("cannot create texture {} ({}x{}): {}", name_, w_, h_, SDL_GetError()));
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, px->rgba.data(), w_ * 4);
    SDL_SetTextureBlendMode(t, PremultipliedBlend());
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    t_ = t;
    // One copy is enough for what only the driver draws; a reloadable picture comes back when
    // the compositor asks.
    if (!cpuUsed_ || reload_) {
        std::lock_guard lock(Registry().mutex);
        Untrack();
        pixels_.reset();
    }
    return t_;
}

std::shared_ptr<Texture> Texture::FromPixels(SDL_Renderer* r, std::shared_ptr<const PixelBuffer> pixels, std::string name) {
    // The upload reads `height` rows of `width * 4` bytes without checking, so the buffer must
    // match exactly: 2x3 pixels need 24 bytes.
    ENG_FAIL_IF(!pixels || pixels->width <= 0 || pixels->height <= 0 ||
                    pixels->rgba.size() != size_t(pixels->width) * size_t(pixels->height) * 4,
                nullptr, "Texture", "bad pixels for {}", name);
    return std::make_shared<Texture>(r, std::move(pixels), std::move(name));
}

std::shared_ptr<Texture> Texture::DecodedOnFirstUse(SDL_Renderer* r, int w, int h, std::string name, Reload reload) {
    ENG_FAIL_IF(w <= 0 || h <= 0 || !reload, nullptr, "Texture", "bad picture to decode later: {} ({}x{})", name, w, h);
    return std::make_shared<Texture>(r, w, h, std::move(name), std::move(reload));
}

// `s` must not be null and must have four bytes a pixel. A row of 5 pixels takes 20 bytes; if the
// pitch is 24, the rows are copied one by one to leave out the padding.
std::shared_ptr<PixelBuffer> PixelBufferFromSurface(SDL_Surface* s) {
    auto px = std::make_shared<PixelBuffer>();
    px->width = s->w;
    px->height = s->h;
    const size_t row = size_t(s->w) * 4;
    SDL_LockSurface(s);
    if (size_t(s->pitch) == row) {
        // One copy, without zeroing megabytes first.
        const auto* bits = static_cast<const uint8_t*>(s->pixels);
        px->rgba.assign(bits, bits + row * size_t(s->h));
    } else {
        px->rgba.resize(row * size_t(s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(px->rgba.data() + size_t(y) * row, static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), row);
    }
    SDL_UnlockSurface(s);
    return px;
}

std::shared_ptr<Texture> Texture::FromPremultipliedSurfaceDeferred(SDL_Renderer* r, SDL_Surface* s, std::string name) {
    ENG_FAIL_IF(!s || s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w <= 0 || s->h <= 0, nullptr, "Texture",
                "no RGBA surface for {}", name);
    // The pixels are copied, so the caller may free the surface afterwards.
    return FromPixels(r, PixelBufferFromSurface(s), std::move(name));
}

Texture::~Texture() {
    // The registry holds a plain pointer to this texture, which must be gone before the object is.
    if (reload_) {
        std::lock_guard lock(Registry().mutex);
        Untrack();
    }
    if (t_) {
        // The renderer has to drop its references while the handle is still valid, so this
        // precedes the destroy.
        if (Renderer* r = Renderer::Current()) r->ForgetTexture(t_);
        SDL_DestroyTexture(t_);
    }
    --SdlObjectCounts::textures;
}

std::shared_ptr<Texture> Texture::FromPremultipliedSurface(SDL_Renderer* r, SDL_Surface* s, std::string name) {
    ENG_FAIL_IF(!r || !s, nullptr, "Texture", "no renderer or surface for {}", name);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    ENG_FAIL_IF(!t, nullptr, "Texture", "cannot create texture {} ({}x{}): {}", name, s->w, s->h, SDL_GetError());
    SDL_LockSurface(s);
    SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
    // AllOpaque reads alpha from the fourth byte, which holds only for RGBA32; other formats count
    // as not opaque. The pixels are read before the unlock.
    const bool opaque = s->format->format == SDL_PIXELFORMAT_RGBA32 &&
                        AllOpaque(static_cast<const uint8_t*>(s->pixels), s->w, s->h, size_t(s->pitch));
    SDL_UnlockSurface(s);
    SDL_SetTextureBlendMode(t, PremultipliedBlend());
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto texture = std::make_shared<Texture>(t, s->w, s->h, std::move(name));
    texture->opaque_ = opaque;
    return texture;
}

// A new target's contents are undefined until it is cleared or fully drawn over.
std::shared_ptr<Texture> Texture::CreateTarget(SDL_Renderer* r, int w, int h, std::string name) {
    ENG_FAIL_IF(!r || w <= 0 || h <= 0, nullptr, "Texture", "bad render target {} ({}x{})", name, w, h);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    ENG_FAIL_IF(!t, nullptr, "Texture", "cannot create render target {}: {}", name, SDL_GetError());
    SDL_SetTextureBlendMode(t, PremultipliedBlend());
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<Texture>(t, w, h, std::move(name));
}

// Gives s + d(1 - a): a source of 0.5 at alpha 0.5 over 0.2 becomes 0.5 + 0.1 = 0.6. The mode is
// composed once and reused.
SDL_BlendMode PremultipliedBlend() {
    static SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return mode;
}

// With s 0.5 and d 0.4 the result is 0.5 + 0.4 * 0.5 = 0.7.
SDL_BlendMode LightenScreen() {
    static SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    return mode;
}

// Adds the colours and keeps the target's alpha; sums above 1 clip in an 8-bit target.
SDL_BlendMode PremultipliedAdditive() {
    static SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    return mode;
}

}  // namespace eng
