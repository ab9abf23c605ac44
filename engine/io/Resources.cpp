#include "engine/io/Resources.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Renderer.hpp"

#include <SDL_image.h>

#include <fstream>
#include <sstream>

namespace eng {
namespace {
struct ResourceState {
    std::string root = ".";
    bool infoLoaded = false;
    std::unordered_map<std::string, Resources::SpriteInfo> info;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
};
ResourceState& S() {
    static ResourceState s;
    return s;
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

void Resources::LoadSpriteInfo() {
    auto& s = S();
    if (s.infoLoaded) return;
    s.infoLoaded = true;
    auto text = ReadFile("sprites.json", false);
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Error("Resources", fmt::format("{} is not a JSON object; sprites load as plain pictures", PathOf("sprites.json")));
        return;
    }
    for (auto& [name, v] : j.items()) {
        if (!v.is_object()) continue;
        SpriteInfo info;
        info.file = v.value("file", std::string());
        info.x = v.value("x", 0.f);
        info.y = v.value("y", 0.f);
        info.w = v.value("w", 0.f);
        info.h = v.value("h", 0.f);
        info.cw = v.value("cw", info.w);
        info.ch = v.value("ch", info.h);
        info.density = v.value("density", 1.f);
        info.remote = v.value("remote", false);
        if (auto b = v.find("border"); b != v.end() && b->is_array() && b->size() == 4)
            for (int i = 0; i < 4; ++i) info.border[i] = (*b)[size_t(i)].is_number() ? (*b)[size_t(i)].get<float>() : 0.f;
        s.info[name] = std::move(info);
    }
}

const Resources::SpriteInfo* Resources::FindSpriteInfo(std::string_view name) {
    LoadSpriteInfo();
    auto it = S().info.find(std::string(name));
    return it == S().info.end() ? nullptr : &it->second;
}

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
        if (pm) sprite->texture = Texture::FromPremultipliedSurface(r->sdl(), pm.get(), name);
    }
    return sprite;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view name, bool logMissing) {
    auto& s = S();
    std::string key(name);
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    const SpriteInfo* info = FindSpriteInfo(name);
    std::string file = info && !info->file.empty() ? (info->remote ? "remote/" + info->file : info->file) : key + ".png";
    std::string path = PathOf(file);
    Surface decoded(IMG_Load(path.c_str()));
    if (!decoded) {
        if (logMissing) Log::Error("Resources", fmt::format("missing sprite {} ({})", key, path));
        return nullptr;
    }
    auto sprite = MakeSprite(decoded.get(), key, info);
    s.sprites[key] = sprite;
    return sprite;
}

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

void Resources::Reset() {
    auto& s = S();
    s.sprites.clear();
    s.info.clear();
    s.infoLoaded = false;
}

size_t Resources::cachedSpriteCount() { return S().sprites.size(); }

}  // namespace eng
