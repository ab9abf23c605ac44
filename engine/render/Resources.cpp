#include "engine/render/Resources.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/PictureDecode.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/core/ThreadStart.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace eng {
namespace {
/// What a prefetch made on its thread: the sprite table and premultiplied pictures by path.
struct Prefetched {
    std::string root;
    bool infoRead = false;
    std::unordered_map<std::string, Resources::SpriteInfo> info;
    std::unordered_map<std::string, Surface> pictures;
};

struct ResourceState {
    std::string root = ".";
    bool infoLoaded = false;
    std::unordered_map<std::string, Resources::SpriteInfo> info;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
    std::future<Prefetched> prefetch;
    std::unordered_map<std::string, Surface> prefetched;  // taken over, not yet asked for
};
ResourceState& S() {
    static ResourceState s;
    return s;
}

/// The packed file of a sprite: the one its metadata names, else "<name>.png".
std::string FileOfSprite(std::string_view name, const Resources::SpriteInfo* info) {
    return info && !info->file.empty() ? (info->remote ? "remote/" + info->file : info->file) : std::string(name) + ".png";
}

}  // namespace

void Resources::SetRoot(std::string root) {
    Reset();
    S().root = std::move(root);
}

const std::string& Resources::Root() { return S().root; }

std::string Resources::PathOf(std::string_view relative) { return S().root + "/" + std::string(relative); }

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
            info_ = {};
            hasCw_ = hasCh_ = false;
        }
        return true;
    }
    bool end_object() override {
        if (depth_ == 2) {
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
        if (depth_ == 1) name_ = k;
        if (depth_ == 2) key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    bool Number(float v) {
        if (depth_ == 3 && key_ == "border") {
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

/// Fills `table` from the text of sprites.json; false when it is not a JSON object.
bool ReadSpriteInfo(const std::string& text, std::unordered_map<std::string, Resources::SpriteInfo>& table) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') return false;
    SpriteInfoReader reader(table);
    return nlohmann::json::sax_parse(text, &reader);
}

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// Every sprite a template's components name ("sprite": "Loading/logo"), children included.
void CollectSprites(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "sprite" && it.value().is_string())
                out.push_back(it.value().get<std::string>());
            else
                CollectSprites(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectSprites(v, out);
    }
}

/// The prefetch's work, on its own thread: it touches nothing shared (it logs nothing either;
/// whatever fails here is tried again, and reported, when the sprite is asked for).
Prefetched RunPrefetch(std::string root, std::vector<std::string> templates) {
    Prefetched out;
    out.root = std::move(root);
    if (auto text = ReadWhole(out.root + "/sprites.json")) out.infoRead = ReadSpriteInfo(*text, out.info);
    std::vector<std::string> names;
    for (const auto& name : templates)
        if (auto text = ReadWhole(out.root + "/layouts/" + name + ".json"))
            CollectSprites(nlohmann::json::parse(*text, nullptr, false), names);
    for (const auto& name : names) {
        auto it = out.info.find(name);
        std::string path = out.root + "/" + FileOfSprite(name, it == out.info.end() ? nullptr : &it->second);
        if (out.pictures.count(path)) continue;
        std::string error;
        Surface decoded = DecodePictureFile(path, PictureLimits::Texture(), error);
        Surface premultiplied = PremultipliedCopy(decoded.get());
        if (premultiplied) out.pictures.emplace(path, std::move(premultiplied));
    }
    return out;
}

/// Takes over what a prefetch made, waiting for it if it is still at work.
void TakePrefetch() {
    auto& s = S();
    if (!s.prefetch.valid()) return;
    Prefetched p;
    try {
        p = s.prefetch.get();
    } catch (const std::exception&) {
        return;  // out of memory on its thread: everything is loaded the usual way
    }
    if (p.root != s.root) return;
    if (p.infoRead && !s.infoLoaded) {
        s.info = std::move(p.info);
        s.infoLoaded = true;
    }
    for (auto& [path, picture] : p.pictures) s.prefetched.emplace(path, std::move(picture));
}

}  // namespace

void Resources::LoadSpriteInfo() {
    TakePrefetch();
    auto& s = S();
    if (s.infoLoaded) return;
    s.infoLoaded = true;
    auto text = ReadFile("sprites.json", false);
    if (!text) return;
    std::unordered_map<std::string, SpriteInfo> table;
    if (!ReadSpriteInfo(*text, table)) {
        Log::Error("Resources", fmt::format("{} is not a JSON object; sprites load as plain pictures", PathOf("sprites.json")));
        return;
    }
    s.info = std::move(table);
}

void Resources::Prefetch(std::vector<std::string> templates) {
    auto& s = S();
    TakePrefetch();
#ifdef __EMSCRIPTEN__
    // No thread to spare in the browser build (one started there never runs): the pictures are
    // decoded when they are asked for.
    return;
#endif
    PrimeSdlBeforeThreads();
    try {
        s.prefetch = std::async(std::launch::async, RunPrefetch, s.root, std::move(templates));
    } catch (const std::system_error&) {
        // No thread to spare: the pictures are decoded when they are asked for.
    }
}

const Resources::SpriteInfo* Resources::FindSpriteInfo(std::string_view name) {
    LoadSpriteInfo();
    auto it = S().info.find(std::string(name));
    return it == S().info.end() ? nullptr : &it->second;
}

std::shared_ptr<Sprite> Resources::MakeSprite(SDL_Surface* decoded, std::string name, const SpriteInfo* info) {
    if (!decoded) return nullptr;
    DecodedPicture picture;
    picture.pixels = PremultipliedCopy(decoded);
    if (!picture.pixels) picture.error = "no memory for the premultiplied copy";
    return SpriteFromDecoded(picture, std::move(name), info);
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view name, bool logMissing) {
    auto& s = S();
    std::string key(name);
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    const SpriteInfo* info = FindSpriteInfo(name);
    std::string path = PathOf(FileOfSprite(key, info));
    if (auto it = s.prefetched.find(path); it != s.prefetched.end()) {
        Surface picture = std::move(it->second);
        s.prefetched.erase(it);
        // Decoded before the renderer said how large a texture may be: checked again now.
        const PictureLimits limits = PictureLimits::Texture();
        const int w = picture.get()->w, h = picture.get()->h;
        if (w <= limits.maxSide && h <= limits.maxSide && std::uint64_t(w) * std::uint64_t(h) * 4 <= limits.maxBytes) {
            DecodedPicture decoded;
            decoded.pixels = std::move(picture);
            decoded.path = path;
            decoded.limits = limits;
            if (auto sprite = SpriteFromDecoded(decoded, key, info)) {
                s.sprites[key] = sprite;
                return sprite;
            }
        }
    }
    std::string error;
    Surface decoded = DecodePictureFile(path, PictureLimits::Texture(), error);
    if (!decoded) {
        // A file that is there but refused (too large, damaged) is always worth a line.
        std::error_code ec;
        if (logMissing || std::filesystem::exists(path, ec))
            Log::Error("Resources", fmt::format("missing sprite {} ({})", key, error));
        return nullptr;
    }
    DecodedPicture picture;
    picture.pixels = PremultipliedCopy(decoded.get());
    if (!picture.pixels) picture.error = "no memory for the premultiplied copy";
    picture.path = path;
    picture.limits = PictureLimits::Texture();
    auto sprite = SpriteFromDecoded(picture, key, info);
    // A picture that made no texture is not kept as loaded: the next ask tries again.
    if (sprite) s.sprites[key] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> Resources::LoadedSprite(std::string_view name) {
    auto& s = S();
    auto it = s.sprites.find(std::string(name));
    return it == s.sprites.end() ? nullptr : it->second;
}

void Resources::KeepSprite(std::string_view name, std::shared_ptr<Sprite> sprite) {
    if (sprite) S().sprites[std::string(name)] = std::move(sprite);
}

void Resources::PrepareSpritesDecodedOnFirstDraw(const std::vector<std::string>& names) {
    auto& s = S();
    for (const auto& n : names)
        if (!n.empty() && !s.sprites.count(n) && !s.prefetched.count(PackedSpritePath(n)))
            if (auto sprite = SpriteDecodedOnFirstDraw(n)) s.sprites[n] = std::move(sprite);
}

void Resources::PreloadSprites(const std::vector<std::string>& names) {
    auto& s = S();
    LoadSpriteInfo();
    std::vector<std::string> wanted;
    for (const auto& n : names)
        if (!n.empty() && !s.sprites.count(n) && !s.prefetched.count(PackedSpritePath(n)) &&
            std::find(wanted.begin(), wanted.end(), n) == wanted.end())
            wanted.push_back(n);  // a prefetched picture is already decoded: LoadSprite takes it
    WorkerPool* pool = WorkerPool::Current();
    if (wanted.size() < 2 || !pool) return;  // one at a time is what LoadSprite does anyway
    std::vector<DecodedPicture> decoded(wanted.size());
    std::vector<std::string> paths;
    for (const auto& n : wanted) paths.push_back(PackedSpritePath(n));
    const bool pack = Texture::deferUploads;  // read here: the main loop sets it
    pool->Run(wanted.size(), [&](size_t i) {
        decoded[i] = pack ? DecodeQueue::DecodeFilePackedNow(paths[i], PictureLimits::Texture())
                          : DecodeQueue::DecodeFileNow(paths[i], PictureLimits::Texture());
    });
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!decoded[i].ok()) continue;
        if (auto sprite = SpriteFromDecoded(decoded[i], wanted[i], FindSpriteInfo(wanted[i]))) s.sprites[wanted[i]] = std::move(sprite);
    }
}

std::shared_ptr<Sprite> SpriteDecodedOnFirstDraw(const std::string& name) {
    if (!Texture::deferUploads || !Renderer::Current()) return nullptr;
    DecodedPicture picture = DecodeQueue::PrepareFileNow(PackedSpritePath(name), PictureLimits::Texture());
    return picture.ok() ? SpriteFromDecoded(picture, name, Resources::FindSpriteInfo(name)) : nullptr;
}

std::string PackedSpritePath(std::string_view name) {
    return Resources::PathOf(FileOfSprite(name, Resources::FindSpriteInfo(name)));
}

bool Resources::HasSprite(std::string_view name) {
    if (S().sprites.count(std::string(name))) return true;
    const SpriteInfo* info = FindSpriteInfo(name);
    std::ifstream in(PathOf(FileOfSprite(name, info)), std::ios::binary);
    return bool(in);
}

std::vector<std::string> Resources::FontFiles(bool bold) {
    // Bold CJK comes from a face cut down to the characters of the tables; anything else (a name a
    // player typed) falls to the regular CJK font, which the chain emboldens.
    if (bold) return {"Fonts/NotoSans-Bold.ttf", "Fonts/NotoSansCJK-Bold-Texts.otf", "Fonts/DroidSansFallback.ttf"};
    return {"Fonts/NotoSans-Regular.ttf", "Fonts/DroidSansFallback.ttf"};
}

bool Resources::LoadFonts() {
    auto paths = [](bool bold) {
        std::vector<std::string> out;
        for (const auto& f : FontFiles(bold)) out.push_back(PathOf(f));
        return out;
    };
    return FontChain::Default().Configure(paths(false), paths(true));
}

void Resources::Reset() {
    auto& s = S();
    TakePrefetch();
    s.prefetched.clear();
    s.sprites.clear();
    s.info.clear();
    s.infoLoaded = false;
}

size_t Resources::cachedSpriteCount() { return S().sprites.size(); }

}  // namespace eng
