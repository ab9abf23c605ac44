#include "game/photo/LoadImageMgr.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Image.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

namespace {

constexpr const char* kTag = "LoadImageMgr";
constexpr const char* kCacheFolder = "Pics";

}  // namespace

struct LoadImageMgr::Load {
    std::string name;
    eng::Ref<eng::Image> image;
    LoadEnd loadEnd;
};

LoadImageMgr& LoadImageMgr::instance() {
    if (!instance_) instance_ = new LoadImageMgr();
    return *instance_;
}

void LoadImageMgr::Reset() {
    delete instance_;
    instance_ = nullptr;
}

std::string LoadImageMgr::GetLocalPath() { return TextureTool::getInstance().GetLocalPath(); }

std::string LoadImageMgr::ReplacePathString(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '/') c = '-';
    eng::Log::Info(kTag, "替换之后的保存路径---" + out);
    return out;
}

bool LoadImageMgr::IsSafeName(const std::string& name, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return refuse("the name is empty");
    if (name.size() > 512) return refuse("the name is longer than 512 characters");
    if (name.find('\\') != std::string::npos) return refuse("the name holds a backslash");
    if (name.find("://") != std::string::npos) return refuse("the name is a URL of its own");
    if (name.front() == '/') return refuse("the name is an absolute path");
    for (unsigned char c : name)
        if (c < 0x21 || c == 0x7F || c == '?' || c == '#' || c == '%')
            return refuse("the name holds a character that changes the URL");
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = std::min(name.find('/', at), name.size());
        const std::string_view part(name.data() + at, end - at);
        if (part.empty() || part == "." || part == "..") return refuse("the name leaves the cache folder");
        at = end + 1;
    }
    return true;
}

bool LoadImageMgr::Save2LocalPath(const std::string& path, const eng::Bytes& bytes) {
    eng::Log::Info(kTag, fmt::format("存储路径savePath--{}/{}", GetLocalPath(), path));
    const std::string file = std::string(kCacheFolder) + "/" + ReplacePathString(path);
    if (eng::Files::Write(file, bytes)) return true;
    eng::Log::Error(kTag, "图片本地保存失败---cannot write " + file);
    return false;
}

void LoadImageMgr::LoadImage(eng::Image* image, const std::string& url, LoadEnd loadEnd) {
    std::string why;
    if (!IsSafeName(url, &why)) {
        eng::Log::Error(kTag, fmt::format("图片名不合法 \"{}\": {}; nothing is loaded", url.substr(0, 200), why));
        return;
    }
    if (auto it = imageDic.find(url); it != imageDic.end()) {
        if (loadEnd) loadEnd(image, std::make_shared<eng::Sprite>(*it->second));
        return;
    }
    auto load = std::make_shared<Load>();
    load->name = url;
    load->image = eng::Ref<eng::Image>(image);
    load->loadEnd = std::move(loadEnd);
    const std::string cached = std::string(kCacheFolder) + "/" + ReplacePathString(url);
    const std::string full = eng::Files::PathOf(cached);
    if (full.empty() || !eng::Files::Exists(cached)) {
        FromServer(load);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    eng::DecodeQueue::DecodeFile(
        full,
        [this, alive, load, cached](eng::DecodedPicture picture) {
            if (alive.expired()) return;
            auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, load->name, nullptr) : nullptr;
            if (sprite) {
                Found(load, sprite);
                return;
            }
            // A damaged cache file is dropped and the picture fetched again.
            eng::Log::Warn(kTag, fmt::format("本地图片无法解码 {}: {}; it is fetched again", cached,
                                             picture.error.empty() ? "no texture" : picture.error));
            eng::Files::Delete(cached);
            FromServer(load);
        },
        eng::PictureLimits::Remote());
}

void LoadImageMgr::FromServer(const std::shared_ptr<Load>& load) {
    std::string base = Global::RemoteBaseUrl();
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string url = base + eng::EncodeUrlPath(load->name);
    std::weak_ptr<bool> alive = alive_;
    DownloadImage(url, [this, alive, load](bool ok, std::shared_ptr<eng::Sprite> sprite,
                                           std::shared_ptr<const eng::Bytes> bytes) {
        if (alive.expired() || !ok || !sprite) return;
        Found(load, sprite);
        if (bytes) Save2LocalPath(load->name, *bytes);
    });
}

void LoadImageMgr::Found(const std::shared_ptr<Load>& load, std::shared_ptr<eng::Sprite> sprite) {
    imageDic.emplace(load->name, sprite);
    if (load->loadEnd) load->loadEnd(load->image.Get(), std::make_shared<eng::Sprite>(*sprite));
}

void LoadImageMgr::DownloadImage(const std::string& url, DownloadEnd downloadEnd) {
    ++serverRequests_;
    std::weak_ptr<bool> alive = alive_;
    eng::WebClient::Send(
        eng::WebRequest::Get(url).Timeout(kTimeoutSeconds).MaxBytes(kMaxBytes),
        [alive, url, downloadEnd = std::move(downloadEnd)](eng::WebResult result) {
            if (alive.expired()) return;
            if (!result.ok) {
                eng::Log::Error(kTag, fmt::format("图片下载失败 {}: {}", url, result.error));
                if (downloadEnd) downloadEnd(false, nullptr, nullptr);
                return;
            }
            auto bytes = std::make_shared<const eng::Bytes>(std::move(result.bytes));
            eng::DecodeQueue::DecodeBytes(
                bytes,
                [alive, url, bytes, downloadEnd](eng::DecodedPicture picture) {
                    if (alive.expired()) return;
                    auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, url, nullptr) : nullptr;
                    if (!sprite) {
                        eng::Log::Error(kTag, fmt::format("下载的图片无法解码 {}: {}", url,
                                                          picture.error.empty() ? "no texture" : picture.error));
                        if (downloadEnd) downloadEnd(false, nullptr, nullptr);
                        return;
                    }
                    if (downloadEnd) downloadEnd(true, sprite, bytes);
                },
                eng::PictureLimits::Remote());
        });
}
