// The per-pixel kernel is compiled once per SIMD target (SSE4, AVX2, AVX-512 here; NEON on phones)
// by Highway, which re-includes this file; everything outside the kernel sits under HWY_ONCE.
#ifdef ATELIER_HAVE_HWY
#undef HWY_TARGET_INCLUDE
// Makes recoloured and silhouette versions of a texture on the CPU and uploads them as new
// textures. RecolouredTexture and SilhouetteTexture look in a shared variant cache first; on a
// miss they take the source's pixels from ReadTexturePixels, compute a new buffer and pass it to
// UploadPixels. ReadTexturePixels prefers pixels the texture already keeps, then a cached copy,
// and reads back through a render target last. Both caches are keyed by the source's address, so a
// hit counts only after the entry's weak pointer proves that the same texture is still alive.
// Reading back and uploading need a current renderer.
#define HWY_TARGET_INCLUDE "engine/render/Recolour.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

// Code from here to HWY_AFTER_NAMESPACE is compiled with the instruction set of the target being
// built, so helpers the kernel calls per pixel belong inside this pair.
HWY_BEFORE_NAMESPACE();
namespace eng {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Branch-free HSV round trip on whole vectors of pixels. Premultiplied bytes divided by alpha
// give straight colour in 0..1, so no factor of 255 appears until the result is packed again.
void RecolourKernel(const uint8_t* HWY_RESTRICT src, uint8_t* HWY_RESTRICT dst, size_t count, float hue,
                    float saturation, float value) {
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    const size_t lanes = hn::Lanes(df);
    const auto byteMask = hn::Set(du, 0xFFu);
    const auto alphaMask = hn::Set(du, 0xFF000000u);
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.f);
    const auto two = hn::Set(df, 2.f);
    const auto four = hn::Set(df, 4.f);
    const auto six = hn::Set(df, 6.f);
    const auto sixth = hn::Set(df, 1.f / 6.f);
    const auto vHue = hn::Set(df, hue);
    const auto vSat = hn::Set(df, saturation);
    const auto vVal = hn::Set(df, value);

    // Loads a whole vector before storing it, so `in` and `out` may be the same buffer; the tail
    // below relies on that. Worked example: bytes (64, 32, 0, 128) become straight (0.5, 0.25, 0),
    // so h = 1/12, s = 1, v = 0.5. A hue shift of 1/3 gives h = 5/12 and 6h = 2.5, and the result
    // packs to (0, 64, 32, 128).
    auto process = [&](const uint8_t* in, uint8_t* out) {
        // Read as one 32-bit number on a little-endian machine, red is the lowest byte and alpha
        // the highest, which fixes the shifts 0, 8, 16 and 24.
        const auto px = hn::LoadU(du, reinterpret_cast<const uint32_t*>(in));
        auto channel = [&](int shift) {
            return hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(px, shift), byteMask)));
        };
        const auto a = channel(24);
        const auto hasAlpha = hn::Gt(a, zero);
        // Every lane performs the division, so the mask replaces the infinity of alpha 0 with
        // zero. Such pixels come out with zero colour, whatever their colour bytes were.
        const auto invA = hn::IfThenElseZero(hasAlpha, hn::Div(one, a));
        // A colour byte may be larger than its alpha; the clamp keeps straight colour within 0..1
        // for the HSV formulas.
        const auto r = hn::Min(hn::Mul(channel(0), invA), one);
        const auto g = hn::Min(hn::Mul(channel(8), invA), one);
        const auto b = hn::Min(hn::Mul(channel(16), invA), one);

        const auto mx = hn::Max(r, hn::Max(g, b));
        const auto mn = hn::Min(r, hn::Min(g, b));
        const auto d = hn::Sub(mx, mn);
        // A grey pixel has d = 0 and gets hue 0 instead of a division by zero. Its saturation is 0
        // as well, so the hue has no effect on the result.
        const auto invD = hn::IfThenElseZero(hn::Gt(d, zero), hn::Div(one, d));
        const auto hr = hn::Mul(hn::Sub(g, b), invD);
        const auto hg = hn::MulAdd(hn::Sub(b, r), invD, two);
        const auto hb = hn::MulAdd(hn::Sub(r, g), invD, four);
        // The order of the tests does not matter on a tie: with r = g as the maximum, hr and hg
        // both give 1.
        auto h = hn::IfThenElse(hn::Eq(mx, r), hr, hn::IfThenElse(hn::Eq(mx, g), hg, hb));
        h = hn::MulAdd(h, sixth, vHue);
        h = hn::Sub(h, hn::Floor(h));  // fract, also for the negative sector of red
        auto s = hn::IfThenElseZero(hn::Gt(mx, zero), hn::Div(d, mx));
        s = hn::Min(hn::Max(hn::Mul(s, vSat), zero), one);
        const auto v = hn::Min(hn::Max(hn::Mul(mx, vVal), zero), one);

        // f(n) = v - v s clamp(min(k, 4 - k), 0, 1) with k = (n + 6h) mod 6.
        const auto h6 = hn::Mul(h, six);
        const auto vs = hn::Mul(v, s);
        auto component = [&](float n) {
            auto k = hn::Add(hn::Set(df, n), h6);
            // h6 is at most 6 and n at most 5, so k is at most 11 and one subtraction brings it
            // back into range without a true modulo.
            k = hn::IfThenElse(hn::Ge(k, six), hn::Sub(k, six), k);
            const auto w = hn::Min(hn::Max(hn::Min(k, hn::Sub(four, k)), zero), one);
            const auto c = hn::NegMulAdd(vs, w, v);
            // Multiplying by alpha in its 0..255 scale premultiplies and returns to byte range in
            // one step. Since c lies in 0..1, the rounded value never exceeds alpha, so it needs
            // no mask before being shifted and merged.
            return hn::BitCast(du, hn::NearestInt(hn::Mul(c, a)));
        };
        const auto outR = component(5.f);
        const auto outG = component(3.f);
        const auto outB = component(1.f);
        // Alpha is taken from the source bits untouched, so it has no rounding error.
        auto packed = hn::Or(hn::And(px, alphaMask), outR);
        packed = hn::Or(packed, hn::ShiftLeft<8>(outG));
        packed = hn::Or(packed, hn::ShiftLeft<16>(outB));
        hn::StoreU(packed, du, reinterpret_cast<uint32_t*>(out));
    };

    size_t i = 0;
    for (; i + lanes <= count; i += lanes) process(src + i * 4, dst + i * 4);
    if (i < count) {
        // The tail goes through a full vector of scratch so no load reads past the end.
        HWY_ALIGN uint8_t tail[HWY_MAX_BYTES] = {};  // one vector of 32-bit pixels
        // With 8 lanes and 10 pixels, one full vector is done above and rest is 2: 8 bytes are
        // copied in, the other lanes stay zero, and only those 8 bytes are copied back, so nothing
        // past the end of dst is written.
        const size_t rest = count - i;
        for (size_t k = 0; k < rest * 4; ++k) tail[k] = src[i * 4 + k];
        process(tail, tail);
        for (size_t k = 0; k < rest * 4; ++k) dst[i * 4 + k] = tail[k];
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace eng
HWY_AFTER_NAMESPACE();
#endif  // ATELIER_HAVE_HWY

#if !defined(ATELIER_HAVE_HWY) || HWY_ONCE
#include "engine/render/Recolour.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/RecolourMath.hpp"
#include "engine/render/Renderer.hpp"
#ifdef ATELIER_HAVE_HWY
#include "engine/render/SimdKernels.hpp"
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace eng {


namespace {

// The entry owns its pixels but not the texture, so a cached copy never keeps a texture alive.
// lastUse is a stamp from Caches::uses; the smallest one is evicted first.
struct ReadbackEntry {
    std::weak_ptr<Texture> source;
    std::shared_ptr<const PixelBuffer> pixels;
    uint64_t lastUse = 0;
};
// CPU copies are kept for the next colour change of the same piece, within a budget: a phone
// cannot hold a copy of every piece ever recoloured.
constexpr size_t kReadbackBudget = size_t(64) << 20;
// The pointer serves only as an identity and is never followed; it may belong to a texture that is
// already gone.
struct VariantKey {
    const Texture* source;
    uint64_t shift;
    bool operator<(const VariantKey& o) const { return source != o.source ? source < o.source : shift < o.shift; }
};
// Both sides are weak: a variant disappears when its last user lets go of it, and the next request
// builds it again.
struct VariantEntry {
    std::weak_ptr<Texture> source;
    std::weak_ptr<Texture> variant;
};

// Weak caches: textures live as long as some image or material holds them, so nothing here
// outlives the renderer that made it.
struct Caches {
    std::unordered_map<const Texture*, ReadbackEntry> readbacks;
    uint64_t uses = 0;
    std::map<VariantKey, VariantEntry> variants;
    // Drops entries whose source is gone. A variant that expired while its source lives stays
    // listed until its own key is looked up again.
    template <class M>
    static void Prune(M& map) {
        for (auto it = map.begin(); it != map.end();)
            it = it->second.source.expired() ? map.erase(it) : std::next(it);
    }
};
Caches& C() {
    static Caches c;
    return c;
}

// Expects premultiplied pixels in tightly packed rows, w x h x 4 bytes. Returns null if there is
// no renderer or no surface can be allocated.
std::shared_ptr<Texture> UploadPixels(const std::vector<uint8_t>& rgba, int w, int h, const std::string& name) {
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, nullptr, "Recolour", "no renderer to upload {}", name);
    // With deferred uploads the pixels are copied into a PixelBuffer that is handed to the
    // texture, and no surface is made here.
    if (Texture::deferUploads) {
        auto px = std::make_shared<PixelBuffer>();
        px->width = w;
        px->height = h;
        px->rgba = rgba;
        return Texture::FromPixels(r->sdl(), std::move(px), name);
    }
    Surface s = Surface::CreateRgba(w, h);
    ENG_FAIL_IF(!s, nullptr, "Recolour", "cannot allocate {}x{} pixels for {}", w, h, name);
    SDL_LockSurface(s.get());
    // Copied row by row because a surface's pitch may be larger than w x 4, while the source rows
    // have no padding.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s.get()->pixels) + size_t(y) * size_t(s.get()->pitch),
                    rgba.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    SDL_UnlockSurface(s.get());
    return Texture::FromPremultipliedSurface(r->sdl(), s.get(), name);
}

}  // namespace

// The comparison is exact: a saturation of 0.999 still counts as a change and gets its own
// variant.
bool HsvShift::IsIdentity() const { return Fract(hue) == 0.f && saturation == 1.f && value == 1.f; }

uint64_t HsvShift::Key() const {
    uint32_t h, s, v;
    float fh = Fract(hue);
    std::memcpy(&h, &fh, 4);
    std::memcpy(&s, &saturation, 4);
    std::memcpy(&v, &value, 4);
    // Three floats do not fit 64 bits; mix them (collisions would only show a stale colour).
    uint64_t k = (uint64_t(h) << 32) | s;
    // The multiplier is odd, so for the same hue and saturation two different bit patterns of
    // `value` always give different keys.
    k ^= (uint64_t(v) * 0x9E3779B97F4A7C15ull);
    return k;
}

// One pixel at a time, reading each pixel before writing it. It stands in for the kernel in builds
// without Highway.
void RecolourPixelsScalar(const uint8_t* src, uint8_t* dst, size_t count, HsvShift shift) {
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        uint8_t r = src[0], g = src[1], b = src[2];
        const uint8_t alpha = src[3];
        RecolourPremultiplied(r, g, b, alpha, shift.hue, shift.saturation, shift.value);
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = alpha;
    }
}

void RecolourPixels(const uint8_t* src, uint8_t* dst, size_t count, HsvShift shift) {
#ifdef ATELIER_HAVE_HWY
    // Static, so the kernel is chosen on the first call and reused afterwards.
    static const auto kernel = ENG_CHOOSE_HWY_KERNEL(RecolourKernel);
    kernel(src, dst, count, Fract(shift.hue), shift.saturation, shift.value);
#else
    RecolourPixelsScalar(src, dst, count, shift);
#endif
}

// Returns null for a null texture or when the readback fails. The result is shared with the cache,
// so callers must treat it as read-only; it stays valid for them even after the cache evicts it.
std::shared_ptr<const PixelBuffer> ReadTexturePixels(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    if (texture->cpuPixels()) return texture->cpuPixels();  // kept on the CPU: nothing to read back
    auto& c = C();
    if (auto it = c.readbacks.find(texture.get()); it != c.readbacks.end()) {
        // A new texture can be allocated at the address of a destroyed one, so a matching key
        // alone proves nothing. Without this check the old texture's pixels would be returned for
        // the new one.
        if (auto alive = it->second.source.lock(); alive == texture) {
            it->second.lastUse = ++c.uses;
            return it->second.pixels;
        }
        c.readbacks.erase(it);
    }
    Renderer* r = Renderer::Current();
    ENG_FAIL_IF(!r, nullptr, "Recolour", "no renderer to read texture {}", texture->name());
    int w = texture->width(), h = texture->height();
    auto target = Texture::CreateTarget(r->sdl(), w, h, "readback");
    if (!target) return nullptr;
    auto out = std::make_shared<PixelBuffer>();
    out->width = w;
    out->height = h;
    r->PushTarget(target);
    r->Clear(Color::Clear());
    // A straight copy: no blending, one texel per pixel, so the bytes come back unchanged.
    SDL_FPoint corners[4] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    r->DrawQuad(texture->get(), corners, uv, {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
    bool ok = r->ReadPixels({0, 0, w, h}, out->rgba);
    // Popped before the result is checked, so a failed read does not leave the readback target
    // active.
    r->PopTarget();
    ENG_FAIL_IF(!ok, nullptr, "Recolour", "cannot read back texture {}", texture->name());
    ++RecolourStats::readbacks;
    Caches::Prune(c.readbacks);
    // The new copy counts towards the budget before it is stored. At 2048 x 2048 a copy takes 16
    // MiB, so four fill the 64 MiB and a fifth evicts the least recently used. A copy larger than
    // the whole budget empties the cache and is still stored.
    size_t total = out->rgba.size();
    for (auto& [k, e] : c.readbacks) total += e.pixels->rgba.size();
    while (total > kReadbackBudget && !c.readbacks.empty()) {
        auto oldest = std::min_element(c.readbacks.begin(), c.readbacks.end(),
                                       [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
        total -= oldest->second.pixels->rgba.size();
        c.readbacks.erase(oldest);
    }
    c.readbacks[texture.get()] = {texture, out, ++c.uses};
    return out;
}

// Returns the source itself when there is nothing to change, so the result is not always a
// separate texture. Null means that reading or uploading failed; failures are not cached, and the
// next call tries again.
std::shared_ptr<Texture> RecolouredTexture(const std::shared_ptr<Texture>& source, HsvShift shift) {
    if (!source || shift.IsIdentity()) return source;
    auto& c = C();
    VariantKey key{source.get(), shift.Key()};
    if (auto it = c.variants.find(key); it != c.variants.end()) {
        if (it->second.source.lock() == source)
            if (auto v = it->second.variant.lock()) return v;
        // Reached when the address now belongs to another texture or the variant has expired;
        // either way the entry is useless and is rebuilt below.
        c.variants.erase(it);
    }
    auto pixels = ReadTexturePixels(source);
    if (!pixels) return nullptr;
    // A separate buffer, because the source pixels are shared and the next colour change must
    // start from the unshifted colours.
    std::vector<uint8_t> out(pixels->rgba.size());
    RecolourPixels(pixels->rgba.data(), out.data(), size_t(pixels->width) * size_t(pixels->height), shift);
    ++RecolourStats::recolours;
    auto tex = UploadPixels(out, pixels->width, pixels->height, source->name() + "#recolour");
    if (!tex) return nullptr;
    Caches::Prune(c.variants);
    c.variants[key] = {source, tex};
    return tex;
}

std::shared_ptr<Texture> SilhouetteTexture(const std::shared_ptr<Texture>& source) {
    if (!source) return nullptr;
    auto& c = C();
    // The silhouette does not depend on colour values; it shares the variant cache under a key no
    // colour shift produces.
    VariantKey key{source.get(), ~0ull};
    if (auto it = c.variants.find(key); it != c.variants.end()) {
        if (it->second.source.lock() == source)
            if (auto v = it->second.variant.lock()) return v;
        c.variants.erase(it);
    }
    auto pixels = ReadTexturePixels(source);
    if (!pixels) return nullptr;
    std::vector<uint8_t> out(pixels->rgba.size());
    for (size_t i = 0; i < out.size(); i += 4) {
        uint8_t a = pixels->rgba[i + 3];
        // Alpha becomes the brightness and the stored alpha becomes 0: (30, 20, 10, 128) turns
        // into (128, 128, 128, 0). Under premultiplied blending such a pixel adds light without
        // dimming what lies behind it.
        out[i] = out[i + 1] = out[i + 2] = a;
        out[i + 3] = 0;
    }
    auto tex = UploadPixels(out, pixels->width, pixels->height, source->name() + "#shine");
    if (!tex) return nullptr;
    Caches::Prune(c.variants);
    c.variants[key] = {source, tex};
    return tex;
}

}  // namespace eng
#endif
