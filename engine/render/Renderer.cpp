#include "engine/render/Renderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/PictureDecode.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace eng {

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    current_ = this;
    // No picture larger than one texture of this renderer is ever decoded.
    SDL_RendererInfo info{};
    if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        PictureLimits::SetMaxTextureSide(std::min(info.max_texture_width, info.max_texture_height));
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    if (current_ == this) current_ = nullptr;
}

SDL_Point Renderer::OutputSize() const {
    SDL_Point p{0, 0};
    if (!targets_.empty() && targets_.back().target) return {targets_.back().target->width(), targets_.back().target->height()};
    SDL_GetRendererOutputSize(sdl_, &p.x, &p.y);
    return p;
}

void Renderer::Clear(Color c) {
    Flush();
    SDL_Color p = Premul(c);
    SDL_SetRenderDrawColor(sdl_, p.r, p.g, p.b, p.a);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    ApplyClip();
}

SDL_Color Renderer::Premul(Color c, float alpha) {
    float a = Clamp01(c.a * alpha);
    auto byte = [](float v) { return Uint8(Clamp01(v) * 255.f + 0.5f); };
    return {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)};
}

SDL_Texture* Renderer::WhiteTexture() {
    // Flat colours are drawn with a white texel rather than the untextured program: one shader
    // fewer for the GL driver to compile, which a software GL does on the first frame that uses it.
    if (!white_) {
        Surface s = Surface::CreateRgba(1, 1);
        if (s) {
            SDL_FillRect(s.get(), nullptr, 0xFFFFFFFF);
            white_ = Texture::FromPremultipliedSurface(sdl_, s.get(), "white");
        }
    }
    return white_ ? white_->get() : nullptr;
}

bool Renderer::CoversTarget(const SDL_FPoint corners[4]) const {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
    }
    // An axis-aligned rectangle: every corner on its bounding box's corners, all four of them.
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        bool left = corners[i].x == x0, right = corners[i].x == x1, top = corners[i].y == y0, bottom = corners[i].y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        seen |= 1 << ((right ? 1 : 0) + (bottom ? 2 : 0));
    }
    if (seen != 15) return false;
    SDL_Point size = OutputSize();
    if (x0 > 0 || y0 > 0 || x1 < float(size.x) || y1 < float(size.y)) return false;
    // The clear ignores the scissor: a clip that hides part of the target rules it out.
    if (!clips_.empty()) {
        const SDL_Rect& c = clips_.back();
        if (c.x > 0 || c.y > 0 || c.x + c.w < size.x || c.y + c.h < size.y) return false;
    }
    return true;
}

void Renderer::DrawQuad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
                        SDL_BlendMode blend) {
    // An opaque flat colour over the whole target (a screen's backdrop) hides everything drawn
    // before it, and a clear gives the same pixels: a software GL fills a clear without shading
    // each pixel, which on a phone-sized window is most of a simple frame's cost.
    if (!texture && color.a == 255 && blend == PremultipliedBlend() && CoversTarget(corners)) {
        vertices_.clear();
        indices_.clear();
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderClear(sdl_);
        ++drawCalls_;
        return;
    }
    if (!texture) {
        if (SDL_Texture* white = WhiteTexture()) {
            static const SDL_FPoint centre[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
            texture = white;
            uv = centre;
        }
    }
    if (color.a == 0 && blend == PremultipliedBlend() && color.r == 0 && color.g == 0 && color.b == 0) return;
    if (OutsideClip(corners, 4)) return;
    if (!occluders_.empty() && targets_.empty() && DrawAroundOccluders(texture, corners, uv, color, blend)) return;
    Queue(texture, corners, uv, color, blend);
}

void Renderer::Queue(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
                     SDL_BlendMode blend) {
    if (texture != batchTexture_ || blend != batchBlend_ || vertices_.size() > 60000) {
        Flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
        batchPixelExact_ = true;
    }
    batchPixelExact_ = batchPixelExact_ && texture && PixelExact(texture, corners, uv);
    int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], color, uv[i]});
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i : quad) indices_.push_back(base + i);
}

namespace {
struct Box {
    float x0, y0, x1, y1;
};
Box BoundsOf(const SDL_FPoint* points, int count) {
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        b.x0 = std::min(b.x0, points[i].x), b.x1 = std::max(b.x1, points[i].x);
        b.y0 = std::min(b.y0, points[i].y), b.y1 = std::max(b.y1, points[i].y);
    }
    return b;
}
bool Inside(const Box& b, const SDL_Rect& r) {
    return b.x0 >= float(r.x) && b.y0 >= float(r.y) && b.x1 <= float(r.x + r.w) && b.y1 <= float(r.y + r.h);
}
bool Overlaps(const Box& b, const SDL_Rect& r) {
    return b.x1 > float(r.x) && b.y1 > float(r.y) && b.x0 < float(r.x + r.w) && b.y0 < float(r.y + r.h);
}
}  // namespace

void Renderer::SetOccluders(std::vector<Occluder> occluders) {
    // Largest first: a quad cut by many small ones stops being cut before the big ones apply.
    std::stable_sort(occluders.begin(), occluders.end(), [](const Occluder& a, const Occluder& b) {
        return std::int64_t(a.rect.w) * a.rect.h > std::int64_t(b.rect.w) * b.rect.h;
    });
    occluders_ = std::move(occluders);
}

bool Renderer::Occluded(const SDL_FPoint* points, int count) const {
    if (count <= 0) return false;
    const Box b = BoundsOf(points, count);
    for (const Occluder& o : occluders_)
        if (o.order > drawOrder_ && Inside(b, o.rect)) return true;
    return false;
}

bool Renderer::DrawAroundOccluders(SDL_Texture* texture, const SDL_FPoint c[4], const SDL_FPoint uv[4], SDL_Color color,
                                   SDL_BlendMode blend) {
    const Box whole = BoundsOf(c, 4);
    // An upright quad whose texture coordinates change linearly across it can be cut along any
    // pixel line into pieces that draw exactly its pixels; any other quad is only left out whole.
    constexpr float kEps = 1e-3f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    const bool upright = near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x) &&
                         !near(c[0].x, c[1].x) && !near(c[0].y, c[3].y);
    const bool linear = near(uv[2].x, uv[1].x + uv[3].x - uv[0].x) && near(uv[2].y, uv[1].y + uv[3].y - uv[0].y);
    const bool cuttable = upright && linear;
    std::vector<Box> pieces{whole};
    bool touched = false;
    for (const Occluder& o : occluders_) {
        if (o.order <= drawOrder_) continue;
        std::vector<Box> next;
        for (const Box& p : pieces) {
            if (!Overlaps(p, o.rect)) {
                next.push_back(p);
                continue;
            }
            touched = true;
            if (Inside(p, o.rect)) continue;
            if (!cuttable) {
                next.push_back(p);
                continue;
            }
            const float ox0 = float(o.rect.x), oy0 = float(o.rect.y), ox1 = float(o.rect.x + o.rect.w), oy1 = float(o.rect.y + o.rect.h);
            if (oy0 > p.y0) next.push_back({p.x0, p.y0, p.x1, oy0});
            if (oy1 < p.y1) next.push_back({p.x0, oy1, p.x1, p.y1});
            const float my0 = std::max(p.y0, oy0), my1 = std::min(p.y1, oy1);
            if (ox0 > p.x0) next.push_back({p.x0, my0, ox0, my1});
            if (ox1 < p.x1) next.push_back({ox1, my0, p.x1, my1});
        }
        pieces = std::move(next);
        if (pieces.empty()) return true;
        if (pieces.size() > 32) break;  // a quad cut this finely is cheaper drawn as it is
    }
    if (!touched) return false;
    if (!cuttable) {
        // Left out only when hidden whole; otherwise drawn as it is.
        return pieces.empty();
    }
    // Texture coordinates at a pixel point, from the quad's corners (0 top-left, 1 along x, 3 along y).
    const float dx = c[1].x - c[0].x, dy = c[3].y - c[0].y;
    auto uvAt = [&](float x, float y) {
        const float s = (x - c[0].x) / dx, t = (y - c[0].y) / dy;
        return SDL_FPoint{uv[0].x + s * (uv[1].x - uv[0].x) + t * (uv[3].x - uv[0].x),
                          uv[0].y + s * (uv[1].y - uv[0].y) + t * (uv[3].y - uv[0].y)};
    };
    for (const Box& p : pieces) {
        if (p.x1 <= p.x0 || p.y1 <= p.y0) continue;
        const SDL_FPoint pc[4] = {{p.x0, p.y0}, {p.x1, p.y0}, {p.x1, p.y1}, {p.x0, p.y1}};
        const SDL_FPoint puv[4] = {uvAt(p.x0, p.y0), uvAt(p.x1, p.y0), uvAt(p.x1, p.y1), uvAt(p.x0, p.y1)};
        Queue(texture, pc, puv, color, blend);
    }
    return true;
}

bool Renderer::PixelExact(SDL_Texture* texture, const SDL_FPoint c[4], const SDL_FPoint uv[4]) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    constexpr float kEps = 1e-3f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    auto whole = [&](float v) { return near(v, std::round(v)); };
    // An upright rectangle (not flipped) on whole pixels, over whole texels, one texel per pixel.
    if (!near(c[0].y, c[1].y) || !near(c[2].y, c[3].y) || !near(c[0].x, c[3].x) || !near(c[1].x, c[2].x)) return false;
    if (!near(uv[0].y, uv[1].y) || !near(uv[2].y, uv[3].y) || !near(uv[0].x, uv[3].x) || !near(uv[1].x, uv[2].x)) return false;
    const float w = c[1].x - c[0].x, h = c[3].y - c[0].y;
    const float u0 = uv[0].x * float(tw), v0 = uv[0].y * float(th);
    const float tw1 = (uv[1].x - uv[0].x) * float(tw), th1 = (uv[3].y - uv[0].y) * float(th);
    return w > 0 && h > 0 && whole(c[0].x) && whole(c[0].y) && whole(u0) && whole(v0) && near(w, tw1) && near(h, th1) &&
           whole(w) && whole(h);
}

void Renderer::DrawTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                             int indexCount, SDL_BlendMode blend) {
    if (!occluders_.empty() && targets_.empty() && count > 0) {
        std::vector<SDL_FPoint> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) points[size_t(i)] = vertices[i].position;
        if (Occluded(points.data(), count)) return;
    }
    if (texture != batchTexture_ || blend != batchBlend_ || vertices_.size() > 60000) {
        Flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    batchPixelExact_ = false;
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

bool Renderer::OutsideClip(const SDL_FPoint* points, int count) const {
    // What the scissor would discard anyway is not sent at all: a scrolled list keeps most of its
    // cells out of view, and every one of them would otherwise cost a batch of its own.
    if (clips_.empty() || count <= 0) return false;
    const SDL_Rect& c = clips_.back();
    if (c.w <= 0 || c.h <= 0) return true;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    return x1 <= float(c.x) || y1 <= float(c.y) || x0 >= float(c.x + c.w) || y0 >= float(c.y + c.h);
}

void Renderer::Flush() {
    if (indices_.empty()) return;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
    else
        SDL_SetRenderDrawBlendMode(sdl_, batchBlend_);
    if (batchTexture_) ChooseFilter();
    if (SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size())) != 0) {
        static bool reported = false;
        if (!reported) Log::Error("Renderer", fmt::format("SDL_RenderGeometry failed: {}", SDL_GetError()));
        reported = true;
    }
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void Renderer::ChooseFilter() {
    // Where every quad lays one texel on one pixel, linear filtering samples texel centres and
    // gives the texels themselves: nearest sampling draws the same picture, and a software GL
    // fills it far faster (a full-screen backdrop is most of such a frame). The filter belongs
    // to the texture and SDL sets it at once, so what is queued goes out before it changes; a
    // texture keeps the filter it was given here until it is drawn scaled, which is rare.
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(batchTexture_, &mode) != 0) return;
    const bool ours = sharpened_.count(batchTexture_) != 0;
    if (batchPixelExact_ && mode == SDL_ScaleModeLinear) {
        SDL_RenderFlush(sdl_);
        SDL_SetTextureScaleMode(batchTexture_, SDL_ScaleModeNearest);
        sharpened_.insert(batchTexture_);
    } else if (!batchPixelExact_ && ours) {
        sharpened_.erase(batchTexture_);
        if (mode == SDL_ScaleModeNearest) {
            SDL_RenderFlush(sdl_);
            SDL_SetTextureScaleMode(batchTexture_, SDL_ScaleModeLinear);
        }
    }
}

void Renderer::ForgetTexture(SDL_Texture* texture) {
    // Quads asked for while it lived are still drawn.
    if (batchTexture_ == texture) Flush();
    sharpened_.erase(texture);
}

void Renderer::PushClip(SDL_Rect clip) {
    Flush();
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips_.back(), &clip, &out)) out = {clip.x, clip.y, 0, 0};
        clip = out;
    }
    clips_.push_back(clip);
    ApplyClip();
}

void Renderer::PopClip() {
    Flush();
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
    } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
        // An empty clip must hide everything; SDL treats an empty rectangle as "no clip".
        SDL_Rect none{-2, -2, 1, 1};
        SDL_RenderSetClipRect(sdl_, &none);
    } else {
        SDL_RenderSetClipRect(sdl_, &clips_.back());
    }
}

void Renderer::PushTarget(const std::shared_ptr<Texture>& target) {
    Flush();
    targets_.push_back({target, std::move(clips_)});
    clips_.clear();
    SDL_SetRenderTarget(sdl_, target ? target->get() : nullptr);
    ApplyClip();
}

void Renderer::PopTarget() {
    Flush();
    if (targets_.empty()) return;
    clips_ = std::move(targets_.back().clips);
    targets_.pop_back();
    SDL_SetRenderTarget(sdl_, targets_.empty() || !targets_.back().target ? nullptr : targets_.back().target->get());
    ApplyClip();
}

bool Renderer::ReadPixels(SDL_Rect rect, std::vector<uint8_t>& rgba) {
    Flush();
    rgba.assign(size_t(std::max(0, rect.w)) * size_t(std::max(0, rect.h)) * 4, 0);
    if (rgba.empty()) return false;
    if (SDL_RenderReadPixels(sdl_, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), rect.w * 4) != 0) {
        Log::Error("Renderer", fmt::format("SDL_RenderReadPixels failed: {}", SDL_GetError()));
        return false;
    }
    return true;
}

std::string Renderer::DriverName() const {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* name = get(0x1F01);  // GL_RENDERER
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

bool Renderer::IsSoftwareDriver(const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

struct Renderer::GlBlit {
    using GetIntegerv = void (*)(unsigned, int*);
    using GenFramebuffers = void (*)(int, unsigned*);
    using BindFramebuffer = void (*)(unsigned, unsigned);
    using FramebufferTexture2D = void (*)(unsigned, unsigned, unsigned, unsigned, int);
    using CheckFramebufferStatus = unsigned (*)(unsigned);
    using BlitFramebuffer = void (*)(int, int, int, int, int, int, int, int, unsigned, unsigned);
    using IsEnabled = unsigned char (*)(unsigned);
    using Toggle = void (*)(unsigned);
    using GetError = unsigned (*)();
    GetIntegerv getIntegerv = nullptr;
    GenFramebuffers genFramebuffers = nullptr;
    BindFramebuffer bindFramebuffer = nullptr;
    FramebufferTexture2D framebufferTexture2D = nullptr;
    CheckFramebufferStatus checkFramebufferStatus = nullptr;
    BlitFramebuffer blitFramebuffer = nullptr;
    IsEnabled isEnabled = nullptr;
    Toggle enable = nullptr, disable = nullptr;
    GetError getError = nullptr;
    unsigned framebuffer = 0;
    bool usable = false;
};

bool Renderer::BlitToWindow(SDL_Texture* texture, int w, int h) {
    constexpr unsigned kReadFramebuffer = 0x8CA8, kDrawFramebuffer = 0x8CA9, kFramebuffer = 0x8D40,
                       kFramebufferBinding = 0x8CA6, kColorAttachment0 = 0x8CE0, kTexture2D = 0x0DE1,
                       kTextureBinding2D = 0x8069, kComplete = 0x8CD5, kColorBufferBit = 0x4000, kNearest = 0x2600,
                       kScissorTest = 0x0C11;
    if (!blit_) {
        blit_ = std::make_unique<GlBlit>();
        auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
        GlBlit& g = *blit_;
        g.getIntegerv = reinterpret_cast<GlBlit::GetIntegerv>(get("glGetIntegerv"));
        g.genFramebuffers = reinterpret_cast<GlBlit::GenFramebuffers>(get("glGenFramebuffers"));
        g.bindFramebuffer = reinterpret_cast<GlBlit::BindFramebuffer>(get("glBindFramebuffer"));
        g.framebufferTexture2D = reinterpret_cast<GlBlit::FramebufferTexture2D>(get("glFramebufferTexture2D"));
        g.checkFramebufferStatus = reinterpret_cast<GlBlit::CheckFramebufferStatus>(get("glCheckFramebufferStatus"));
        g.blitFramebuffer = reinterpret_cast<GlBlit::BlitFramebuffer>(get("glBlitFramebuffer"));
        g.isEnabled = reinterpret_cast<GlBlit::IsEnabled>(get("glIsEnabled"));
        g.enable = reinterpret_cast<GlBlit::Toggle>(get("glEnable"));
        g.disable = reinterpret_cast<GlBlit::Toggle>(get("glDisable"));
        g.getError = reinterpret_cast<GlBlit::GetError>(get("glGetError"));
        // The blit is a part of OpenGL ES 3: an ES 2 context that resolves the name may still
        // not run it, so the version is asked too.
        using GetString = const unsigned char* (*)(unsigned);
        auto version = reinterpret_cast<GetString>(get("glGetString"));
        const unsigned char* v = version && SDL_GL_GetCurrentContext() ? version(0x1F02) : nullptr;  // GL_VERSION
        std::string text = v ? reinterpret_cast<const char*>(v) : "";
        bool es3 = text.rfind("OpenGL ES ", 0) == 0 && text.size() > 10 && text[10] >= '3';
        g.usable = es3 && g.getIntegerv && g.genFramebuffers && g.bindFramebuffer && g.framebufferTexture2D &&
                   g.checkFramebufferStatus && g.blitFramebuffer && g.isEnabled && g.enable && g.disable && g.getError;
        if (g.usable) g.genFramebuffers(1, &g.framebuffer);
        g.usable = g.usable && g.framebuffer != 0;
        Log::Info("Renderer", fmt::format("window frames are {} (GL version \"{}\")", g.usable ? "blitted" : "drawn as a quad", text));
    }
    GlBlit& g = *blit_;
    if (!g.usable || !texture || !targets_.empty()) return false;
    Flush();
    SDL_RenderFlush(sdl_);  // what SDL still holds reaches the driver before the blit
    while (g.getError() != 0) {
    }
    int window = 0, id = 0;
    g.getIntegerv(kFramebufferBinding, &window);
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;
    g.getIntegerv(kTextureBinding2D, &id);
    SDL_GL_UnbindTexture(texture);
    g.bindFramebuffer(kReadFramebuffer, g.framebuffer);
    g.framebufferTexture2D(kReadFramebuffer, kColorAttachment0, kTexture2D, unsigned(id), 0);
    bool complete = g.checkFramebufferStatus(kReadFramebuffer) == kComplete;
    g.bindFramebuffer(kDrawFramebuffer, unsigned(window));
    bool scissor = g.isEnabled(kScissorTest) != 0;
    if (scissor) g.disable(kScissorTest);
    // SDL draws into a target with its rows the other way up from the window's.
    if (complete) g.blitFramebuffer(0, 0, w, h, 0, h, w, 0, kColorBufferBit, kNearest);
    if (scissor) g.enable(kScissorTest);
    g.bindFramebuffer(kFramebuffer, unsigned(window));
    bool ok = complete && g.getError() == 0;
    if (!ok) {
        // Once refused, always: the frame is drawn as a quad from then on.
        g.usable = false;
        Log::Warn("Renderer", "the GL driver's framebuffer blit failed; the window's frame is drawn instead");
    }
    return ok;
}

void Renderer::Present() {
    Flush();
    SDL_RenderPresent(sdl_);
    if (!glFlush_) glFlush_ = reinterpret_cast<GlFlush>(SDL_GL_GetProcAddress("glFlush"));
    if (glFlush_) glFlush_();
}

}  // namespace eng
