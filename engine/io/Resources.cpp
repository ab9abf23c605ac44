/*
 * Turns asset names into file contents, JSON documents and sprites, all found under one root
 * directory. A sprite request looks in the cache first, then takes the picture's file name and
 * geometry from a table read out of sprites.json on first need, decodes the picture and caches the
 * result. Preloading fills the same cache in a batch, decoding on the worker pool. Root, table and
 * cache sit in one function-local state without a lock, so the calls that use it belong on one
 * thread; the workers get only paths and their own result slots.
 */
#include "engine/io/Resources.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/PictureDecode.hpp"
#include "engine/render/Renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {
namespace {
struct ResourceState {
    std::string root = ".";
    bool infoLoaded = false;
    // FindSpriteInfo hands out pointers into this map. They stay valid while the table stands,
    // because it is filled once and then only read; Reset ends their life.
    std::unordered_map<std::string, Resources::SpriteInfo> info;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
};
ResourceState& S() {
    static ResourceState s;
    return s;
}
}  // namespace

// The cache and the table were read from the old root, so both are dropped before the new one
// takes effect. Sprites that callers still hold live on through their shared pointers.
void Resources::SetRoot(std::string root) {
    Reset();
    S().root = std::move(root);
}

const std::string& Resources::Root() { return S().root; }

std::string Resources::PathOf(std::string_view relative) { return S().root + "/" + std::string(relative); }

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string. Binary
// mode keeps the bytes as they are on disk.
std::optional<std::string> Resources::ReadFile(std::string_view relative, bool logMissing) {
    std::ifstream in(PathOf(relative), std::ios::binary);
    if (!in) {
        if (logMissing) Log::Error("Resources", fmt::format("missing asset file {}", PathOf(relative)));
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The caller tests is_discarded() to detect failure: a missing file and invalid JSON both give a
// discarded value, and each leaves its own log line. The false passed to parse turns exceptions
// off.
nlohmann::json Resources::LoadJson(std::string_view path) {
    std::string file = std::string(path) + ".json";
    auto text = ReadFile(file);
    if (!text) return nlohmann::json(nlohmann::json::value_t::discarded);
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) Log::Error("Resources", fmt::format("data asset {} is not valid JSON", PathOf(file)));
    return j;
}

nlohmann::json Resources::LoadTemplate(std::string_view name) {
    std::string file = "layouts/" + std::string(name) + ".json";
    auto text = ReadFile(file);
    if (!text) return nlohmann::json(nlohmann::json::value_t::discarded);
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) Log::Error("Template", fmt::format("template {} is not valid JSON", PathOf(file)));
    return j;
}

namespace {

// Fills the sprite table straight from the parser's events: sprites.json names every picture of
// the game, and building a document of it first costs more than the rest of the first frame's
// loading put together.
class SpriteInfoReader final : public nlohmann::json::json_sax_t {
public:
    // Depth counts open objects and arrays: 1 is the root, 2 a sprite's object, 3 its border
    // array. In {"a":{"w":64,"border":[1,2,3,4]}} the name "a" is seen at depth 1, "w" at 2 and
    // the four numbers at 3. The table passed in must outlive the reader.
    explicit SpriteInfoReader(std::unordered_map<std::string, Resources::SpriteInfo>& out) : out_(out) {}

    bool null() override { return true; }
    bool boolean(bool v) override {
        if (depth_ == 2 && key_ == "remote") info_.remote = v;
        return true;
    }
    bool number_integer(number_integer_t v) override { return Number(float(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Number(float(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Number(float(v)); }
    bool string(string_t& v) override {
        if (depth_ == 2 && key_ == "file") info_.file = std::move(v);
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        ++depth_;
        if (depth_ == 2) {
            // The one SpriteInfo is reused for each sprite, so it is cleared here; otherwise
            // fields absent from this entry would keep the previous sprite's values.
            info_ = {};
            hasCw_ = hasCh_ = false;
        }
        return true;
    }
    bool end_object() override {
        if (depth_ == 2) {
            // The canvas falls back to the picture's own size, and this has to wait for the
            // closing brace because "w" may come after other keys. With w 64 and no cw, cw becomes
            // 64. A sprite name that occurs twice keeps its last entry.
            if (!hasCw_) info_.cw = info_.w;
            if (!hasCh_) info_.ch = info_.h;
            out_[name_] = std::move(info_);
        }
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        borderIndex_ = 0;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        // Keys deeper than a sprite's own fields are ignored, so key_ still says "border" while
        // the array's numbers arrive.
        if (depth_ == 1) name_ = k;
        if (depth_ == 2) key_ = k;
        return true;
    }
    // Returning false makes sax_parse fail, which LoadSpriteInfo then reports.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    bool Number(float v) {
        if (depth_ == 3 && key_ == "border") {
            // Numbers past the fourth are dropped, which keeps the index inside the border array.
            if (borderIndex_ < 4) info_.border[borderIndex_++] = v;
        } else if (depth_ == 2) {
            if (key_ == "x") info_.x = v;
            else if (key_ == "y") info_.y = v;
            else if (key_ == "w") info_.w = v;
            else if (key_ == "h") info_.h = v;
            else if (key_ == "cw") info_.cw = v, hasCw_ = true;
            else if (key_ == "ch") info_.ch = v, hasCh_ = true;
            else if (key_ == "density") info_.density = v;
        }
        return true;
    }

    std::unordered_map<std::string, Resources::SpriteInfo>& out_;
    Resources::SpriteInfo info_;
    std::string name_, key_;
    int depth_ = 0;
    int borderIndex_ = 0;
    bool hasCw_ = false, hasCh_ = false;
};

}  // namespace

void Resources::LoadSpriteInfo() {
    auto& s = S();
    if (s.infoLoaded) return;
    // Set before reading, so a missing or broken table is tried and reported once, not again for
    // each sprite, until Reset.
    s.infoLoaded = true;
    auto text = ReadFile("sprites.json", false);
    if (!text) return;
    // Parsing goes into a local table, so a file that breaks off halfway leaves the shared table
    // empty instead of partly filled.
    std::unordered_map<std::string, SpriteInfo> table;
    SpriteInfoReader reader(table);
    // The parser would also accept an array or a bare number as valid JSON, so the first character
    // after white space has to show that the root is an object.
    bool first = text->find_first_not_of(" \t\r\n") != std::string::npos && (*text)[text->find_first_not_of(" \t\r\n")] == '{';
    if (!first || !nlohmann::json::sax_parse(*text, &reader)) {
        Log::Error("Resources", fmt::format("{} is not a JSON object; sprites load as plain pictures", PathOf("sprites.json")));
        return;
    }
    s.info = std::move(table);
}

const Resources::SpriteInfo* Resources::FindSpriteInfo(std::string_view name) {
    LoadSpriteInfo();
    auto it = S().info.find(std::string(name));
    return it == S().info.end() ? nullptr : &it->second;
}

// Size, offset and canvas come from the table when it gives a positive width and height. Otherwise
// they follow from the pixels: a 200x100 picture with density 2 becomes 100x50. Without a current
// renderer the sprite still gets its geometry, but no texture.
std::shared_ptr<Sprite> Resources::MakeSprite(SDL_Surface* decoded, std::string name, const SpriteInfo* info) {
    if (!decoded) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->region = {0, 0, decoded->w, decoded->h};
    if (info && info->w > 0 && info->h > 0) {
        sprite->offset = {info->x, info->y};
        sprite->size = {info->w, info->h};
        sprite->canvas = {info->cw > 0 ? info->cw : info->w, info->ch > 0 ? info->ch : info->h};
        sprite->density = info->density > 0 ? info->density : 1;
        for (int i = 0; i < 4; ++i) sprite->border[i] = info->border[i];
    } else {
        float d = info && info->density > 0 ? info->density : 1.f;
        sprite->size = sprite->canvas = {decoded->w / d, decoded->h / d};
        sprite->density = d;
        if (info)
            for (int i = 0; i < 4; ++i) sprite->border[i] = info->border[i];
    }
    if (Renderer* r = Renderer::Current()) {
        Surface pm = PremultipliedCopy(decoded);
        if (pm)
            sprite->texture = Texture::deferUploads ? Texture::FromPremultipliedSurfaceDeferred(r->sdl(), pm.get(), name)
                                                    : Texture::FromPremultipliedSurface(r->sdl(), pm.get(), name);
    }
    return sprite;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view name, bool logMissing) {
    auto& s = S();
    std::string key(name);
    // Only successes are cached, so a name that failed is decoded again on the next call.
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    const SpriteInfo* info = FindSpriteInfo(name);
    std::string file = info && !info->file.empty() ? (info->remote ? "remote/" + info->file : info->file) : key + ".png";
    std::string path = PathOf(file);
    std::string error;
    Surface decoded = DecodePictureFile(path, PictureLimits::Texture(), error);
    if (!decoded) {
        // A file that is there but refused (too large, damaged) is always worth a line.
        std::error_code ec;
        if (logMissing || std::filesystem::exists(path, ec))
            Log::Error("Resources", fmt::format("missing sprite {} ({})", key, error));
        return nullptr;
    }
    auto sprite = MakeSprite(decoded.get(), key, info);
    // The reload function captures the path by value: it reads the same file again even after the
    // root changes, and does not depend on the cache.
    if (sprite && sprite->texture && Texture::deferUploads)
        sprite->texture->SetReload([path] { return DecodePixelsFile(path, PictureLimits::Texture()); });
    s.sprites[key] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> Resources::LoadedSprite(std::string_view name) {
    auto& s = S();
    auto it = s.sprites.find(std::string(name));
    return it == s.sprites.end() ? nullptr : it->second;
}

void Resources::KeepSprite(std::string_view name, std::shared_ptr<Sprite> sprite) {
    // A null sprite is ignored, so a failed load cannot push out an entry that is already there.
    if (sprite) S().sprites[std::string(name)] = std::move(sprite);
}

void Resources::PreloadSprites(const std::vector<std::string>& names) {
    auto& s = S();
    LoadSpriteInfo();
    std::vector<std::string> wanted;
    // Empty, cached and repeated names are left out: "a", "a", "" gives one name, which is below
    // the minimum of two for a batch.
    for (const auto& n : names)
        if (!n.empty() && !s.sprites.count(n) && std::find(wanted.begin(), wanted.end(), n) == wanted.end()) wanted.push_back(n);
    WorkerPool* pool = WorkerPool::Current();
    if (wanted.size() < 2 || !pool) return;  // one at a time is what LoadSprite does anyway
    std::vector<DecodedPicture> decoded(wanted.size());
    std::vector<std::string> paths;
    for (const auto& n : wanted) paths.push_back(PackedSpritePath(n));
    // Loading the codec libraries is not thread-safe: done here before the workers decode.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    pool->Run(wanted.size(), [&](size_t i) {
        // Each job writes only the slot of its own index, so the workers need no lock between
        // them.
        decoded[i] = DecodeQueue::DecodeFileNow(paths[i], PictureLimits::Texture());
        if (decoded[i].pixels && Texture::deferUploads) {
            decoded[i].packed = PixelBufferFromSurface(decoded[i].pixels.get());
            decoded[i].pixels.Reset();
        }
    });
    for (size_t i = 0; i < wanted.size(); ++i) {
        // Failures are passed over without a log line; a later LoadSprite of that name tries again
        // and reports it. Sprites are made and cached here, after the decoding, because the cache
        // has no lock.
        if (!decoded[i].ok()) continue;
        if (auto sprite = SpriteFromDecoded(decoded[i], wanted[i], FindSpriteInfo(wanted[i]))) s.sprites[wanted[i]] = std::move(sprite);
    }
}

// Checks only that the file opens, without decoding it, so a damaged picture still counts. A
// cached sprite counts even when there is no such file, as with one given to KeepSprite.
bool Resources::HasSprite(std::string_view name) {
    if (S().sprites.count(std::string(name))) return true;
    const SpriteInfo* info = FindSpriteInfo(name);
    std::string file = info && !info->file.empty() ? (info->remote ? "remote/" + info->file : info->file)
                                                   : std::string(name) + ".png";
    std::ifstream in(PathOf(file), std::ios::binary);
    return bool(in);
}

bool Resources::LoadFonts() {
    return FontChain::Default().Configure(
        {PathOf("Fonts/NotoSans-Regular.ttf"), PathOf("Fonts/DroidSansFallback.ttf")},
        {PathOf("Fonts/NotoSans-Bold.ttf"), PathOf("Fonts/DroidSansFallback.ttf")});
}

// The root and the fonts set by LoadFonts stay; the next sprite lookup reads sprites.json again.
void Resources::Reset() {
    auto& s = S();
    s.sprites.clear();
    s.info.clear();
    s.infoLoaded = false;
}

size_t Resources::cachedSpriteCount() { return S().sprites.size(); }

}  // namespace eng
