/*
 * Checks picture names and passes the loading on to PictureCache, which holds the pictures in
 * memory and on disk. LoadImage goes through IsSafeName to PictureCache::Remote, DownloadImage
 * straight to PictureCache::Download; both describe their request with LoaderFetch, whose save
 * hook leads back to Save2LocalPath. The loader keeps no pictures itself.
 */
#include "game/photo/LoadImageMgr.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Image.hpp"
#include "game/photo/PictureCache.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

namespace {

constexpr const char* kTag = "LoadImageMgr";

}  // namespace

LoadImageMgr& LoadImageMgr::instance() {
    if (!instance_) instance_ = new LoadImageMgr();
    return *instance_;
}

void LoadImageMgr::Reset() {
    delete instance_;
    // Cleared so that the next instance() makes a new loader and does not return the deleted one.
    instance_ = nullptr;
    // Its memory is the picture cache's.
    PictureCache::Reset();
}

std::string LoadImageMgr::GetLocalPath() { return TextureTool::getInstance().GetLocalPath(); }

// "DressUp/Dress/dress_1_1_1.png" becomes "DressUp-Dress-dress_1_1_1.png".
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
    // Comes first because name.front() below needs at least one character.
    if (name.empty()) return refuse("the name is empty");
    if (name.size() > 512) return refuse("the name is longer than 512 characters");
    if (name.find('\\') != std::string::npos) return refuse("the name holds a backslash");
    if (name.find("://") != std::string::npos) return refuse("the name is a URL of its own");
    if (name.front() == '/') return refuse("the name is an absolute path");
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed values they would be
    // negative and refused. The space, 0x20, is just inside the refused range.
    for (unsigned char c : name)
        if (c < 0x21 || c == 0x7F || c == '?' || c == '#' || c == '%')
            return refuse("the name holds a character that changes the URL");
    std::size_t at = 0;
    // The bound is `<=` so that a trailing slash is caught: for "a/" the first part is "a", then
    // `at` is 2, equal to the size, and the empty part found there is refused. "a//b" fails the
    // same way, while "a..b" passes, since only a whole part of dots counts.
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
    ReplacePathString(path);
    std::string error;
    if (PictureCache::WriteCacheFile(path, bytes, error)) return true;
    eng::Log::Error(kTag, "图片本地保存失败---" + error);
    return false;
}

namespace {
PictureCache::RemoteFetch LoaderFetch() {
    PictureCache::RemoteFetch how;
    how.tag = kTag;
    how.timeoutSeconds = LoadImageMgr::kTimeoutSeconds;
    how.maxBytes = LoadImageMgr::kMaxBytes;
    // The hook returns nothing, so a failed write is only logged and the cache is not told of it.
    how.save = [](const std::string& key, const eng::Bytes& bytes) { LoadImageMgr::instance().Save2LocalPath(key, bytes); };
    return how;
}
}  // namespace

void LoadImageMgr::LoadImage(eng::Image* image, const std::string& url, LoadEnd loadEnd) {
    std::string why;
    if (!IsSafeName(url, &why)) {
        eng::Log::Error(kTag, fmt::format("图片名不合法 \"{}\": {}; nothing is loaded", url.substr(0, 200), why));
        return;
    }
    eng::Ref<eng::Image> target(image);
    PictureCache::Get().Remote(url, LoaderFetch(), [target, loadEnd = std::move(loadEnd)](std::shared_ptr<eng::Sprite> sprite) {
        // Nothing found calls nothing: the image keeps what it shows.
        if (sprite && loadEnd) loadEnd(target.Get(), std::move(sprite));
    });
}

// Takes a full URL, so IsSafeName, which refuses "://", does not apply. Unlike LoadImage it also
// calls back when there is no sprite, so the receiver must check for null.
void LoadImageMgr::DownloadImage(const std::string& url, DownloadEnd downloadEnd) {
    PictureCache::Get().Download(url, LoaderFetch(), "",
                                 [downloadEnd = std::move(downloadEnd)](std::shared_ptr<eng::Sprite> sprite,
                                                                        std::shared_ptr<const eng::Bytes> bytes) {
                                     if (downloadEnd) downloadEnd(sprite != nullptr, std::move(sprite), std::move(bytes));
                                 });
}

std::size_t LoadImageMgr::cachedCount() const { return PictureCache::Get().RemoteCount(); }
int LoadImageMgr::serverRequests() const { return PictureCache::Get().ServerRequests(); }
