/*
 * Hands out sprites from three kinds of source, each with its own map. A packed name is answered
 * from the preloaded map first, then by the resources. A remote key goes through memory, a load
 * already in flight, the cache file and at last the server, and FinishRemote answers everyone who
 * waited. A photo is decoded on the spot and remembered by a weak pointer. Callbacks that come
 * back later hold a weak pointer to alive_ and stop once Reset has deleted the cache, so they must
 * test it before touching `this`.
 */
#include "game/photo/PictureCache.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {

/// The baked geometry of a remote picture is filed under its name without the extension.
const eng::Resources::SpriteInfo* GeometryOf(const std::string& key) {
    // "DressUp/Dress/dress_1_1_1.png" is looked up as "DressUp/Dress/dress_1_1_1". A key that is
    // nothing but the extension, or has another one, gets null.
    constexpr std::string_view ext = ".png";
    if (key.size() > ext.size() && key.ends_with(ext))
        return eng::Resources::FindSpriteInfo(std::string_view(key).substr(0, key.size() - ext.size()));
    return nullptr;
}

std::string NameOf(const std::string& key) {
    constexpr std::string_view ext = ".png";
    return key.ends_with(ext) ? key.substr(0, key.size() - ext.size()) : key;
}

// A picture can decode and still yield no sprite; its error is then empty, and the log line needs
// some reason.
std::string ErrorOf(const eng::DecodedPicture& picture) {
    return picture.error.empty() ? "no texture" : picture.error;
}

}  // namespace

// One load in flight, shared by its callbacks and remoteLoads_. It outlives the fallback from
// cache file to server, so the waiting deliveries are carried along.
struct PictureCache::RemoteLoad {
    std::string key;
    RemoteFetch how;
    std::vector<Delivery> waiting;
};

PictureCache& PictureCache::Get() {
    if (!instance_) instance_ = new PictureCache();
    return *instance_;
}

// Callbacks test whether alive_ has expired, which happens when the delete drops its one strong
// reference. Never capture alive_ itself in a callback: that would keep it from expiring.
void PictureCache::Reset() {
    if (instance_) *instance_->alive_ = false;
    delete instance_;
    instance_ = nullptr;
}

// Packed pictures.

std::shared_ptr<eng::Sprite> PictureCache::Packed(const std::string& name, bool logMissing) {
    if (auto it = preloaded_.find(name); it != preloaded_.end()) return it->second;
    return eng::Resources::LoadSprite(name, logMissing);
}

void PictureCache::PreloadPacked(const std::vector<std::string>& names, std::function<void()> done, bool forCompositor) {
    // Counts the pictures still awaited. It is shared by the listeners, which outlive this call;
    // `done` runs when the count falls back to 0.
    auto remaining = std::make_shared<int>(0);
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    auto oneIn = [remaining, finished] {
        if (--*remaining == 0 && *finished) (*finished)();
    };
    std::weak_ptr<bool> alive = alive_;
    for (const auto& name : names) {
        if (preloaded_.count(name)) continue;
        ++*remaining;
        // A name already being decoded, or listed twice, gains a listener but no second decode.
        // For {a, b, a} with nothing loaded the count is 3 over two decodes: a's delivery takes
        // off 2, b's the last one.
        auto [it, fresh] = packedDecoding_.try_emplace(name);
        it->second.push_back(oneIn);
        if (!fresh) continue;
        auto delivered = [this, alive, name](eng::DecodedPicture picture) {
            if (alive.expired()) return;
            auto sprite =
                picture.ok() ? eng::SpriteFromDecoded(picture, name, eng::Resources::FindSpriteInfo(name)) : nullptr;
            // A failed picture is logged and not kept, so a later preload tries it again; its
            // listeners still run, or `done` would never come.
            if (sprite) {
                preloaded_[name] = std::move(sprite);
            } else {
                eng::Log::Error("TextureTool", fmt::format("图片不存在: {} ({})", name, ErrorOf(picture)));
            }
            // Taken out of the map before the calls: a listener may run `done`, which may preload
            // more or reset the cache, and neither may disturb this loop.
            auto listeners = std::move(packedDecoding_[name]);
            packedDecoding_.erase(name);
            for (auto& l : listeners) l();
        };
        if (forCompositor)
            eng::DecodeQueue::PrepareFile(eng::PackedSpritePath(name), std::move(delivered));
        else
            eng::DecodeQueue::DecodeFile(eng::PackedSpritePath(name), std::move(delivered));
    }
    // With every name in memory already, or an empty list, nothing will be delivered, so `done`
    // runs before this returns.
    if (*remaining == 0 && *finished) (*finished)();
}

void PictureCache::PackedOnFirstDraw(const std::string& name) {
    // A picture that is loaded or on its way must not be replaced by a sprite that still has its
    // decoding ahead.
    if (preloaded_.count(name) || packedDecoding_.count(name) || eng::Resources::LoadedSprite(name)) return;
    eng::Resources::KeepSprite(name, eng::SpriteDecodedOnFirstDraw(name));
}

// Remote pictures.

std::string PictureCache::CacheFileOf(const std::string& key) {
    // "DressUp/Dress/a.png" becomes "Pics/DressUp-Dress-a.png", so one flat folder is enough. Keys
    // must differ in more than "/" against "-", or they share a file.
    std::string file = key;
    std::replace(file.begin(), file.end(), '/', '-');
    return std::string(kCacheFolder) + "/" + file;
}

bool PictureCache::WriteCacheFile(const std::string& key, const eng::Bytes& bytes, std::string& error) {
    const std::string name = CacheFileOf(key);
    if (eng::Files::Write(name, bytes)) return true;
    error = fmt::format("cannot write {}", eng::Files::PathOf(name));
    return false;
}

std::shared_ptr<eng::Sprite> PictureCache::RemoteInMemory(const std::string& key) const {
    auto it = remote_.find(key);
    // A copy, so that changes a caller makes to its sprite do not reach the stored one or other
    // callers.
    return it == remote_.end() ? nullptr : std::make_shared<eng::Sprite>(*it->second);
}

void PictureCache::Remote(const std::string& key, const RemoteFetch& how, Delivery done) {
    if (auto sprite = RemoteInMemory(key)) {
        if (done) done(std::move(sprite));
        return;
    }
    if (auto it = remoteLoads_.find(key); it != remoteLoads_.end()) {
        // `how` is ignored here; the load keeps that of its first request. An empty `done` may be
        // queued, as FinishRemote tests for it.
        it->second->waiting.push_back(std::move(done));
        return;
    }
    auto load = std::make_shared<RemoteLoad>();
    load->key = key;
    load->how = how;
    load->waiting.push_back(std::move(done));
    // Registered before the load starts, so that requests made from now on join it.
    remoteLoads_[key] = load;
    if (eng::Files::Exists(CacheFileOf(key)))
        FromCacheFile(load);
    else
        FromServer(load);
}

std::shared_ptr<eng::Sprite> PictureCache::RemoteSprite(const std::string& key, const std::string& tag,
                                                        eng::DecodedPicture& picture, std::string_view what, bool warn) {
    auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, NameOf(key), GeometryOf(key)) : nullptr;
    if (!sprite) {
        const std::string line = fmt::format("{}: {}", what, ErrorOf(picture));
        if (warn)
            eng::Log::Warn(tag, line);
        else
            eng::Log::Error(tag, line);
    }
    return sprite;
}

void PictureCache::FromCacheFile(const std::shared_ptr<RemoteLoad>& load) {
    const std::string cacheName = CacheFileOf(load->key);
    std::weak_ptr<bool> alive = alive_;
    eng::DecodeQueue::DecodeFile(
        eng::Files::PathOf(cacheName),
        [this, alive, load, cacheName](eng::DecodedPicture picture) {
            if (alive.expired()) return;
            // A torn, damaged or oversized cache file must not block the picture (or cost a
            // decode) for the rest of the installation: it goes, and the server is asked again.
            auto sprite = RemoteSprite(load->key, load->how.tag, picture,
                                       fmt::format("缓存图片损坏, 重新下载: {}", cacheName), true);
            if (!sprite) {
                eng::Files::Delete(cacheName);
                // The same load goes on and stays in remoteLoads_, so those waiting notice nothing
                // but the delay.
                FromServer(load);
                return;
            }
            FinishRemote(load, sprite);
        },
        eng::PictureLimits::Remote());
}

void PictureCache::FromServer(const std::shared_ptr<RemoteLoad>& load) {
    std::string base = Global::RemoteBaseUrl();
    // The key is relative, so exactly one slash has to stand between it and a non-empty base.
    if (!base.empty() && base.back() != '/') base += '/';
    ++serverRequests_;
    std::weak_ptr<bool> alive = alive_;
    Download(base + eng::EncodeUrlPath(load->key), load->how, load->key,
             [this, alive, load](std::shared_ptr<eng::Sprite> sprite, std::shared_ptr<const eng::Bytes> bytes) {
                 if (alive.expired()) return;
                 // Only what decodes is cached: the next run asks the server again for the rest.
                 if (sprite && bytes) {
                     // A custom writer replaces the cache's own. A failed write is logged, yet the
                     // picture is still delivered; without a cache file, a later run has to
                     // download it again.
                     if (load->how.save) {
                         load->how.save(load->key, *bytes);
                     } else if (std::string error; !WriteCacheFile(load->key, *bytes, error)) {
                         eng::Log::Error(load->how.tag, "图片本地保存失败---" + error);
                     }
                 }
                 FinishRemote(load, sprite);
             });
}

void PictureCache::Download(const std::string& url, const RemoteFetch& how, const std::string& geometryKey,
                            Downloaded done) {
    auto request = eng::WebRequest::Get(url).Timeout(how.timeoutSeconds);
    if (how.maxBytes > 0) request.MaxBytes(how.maxBytes);
    std::weak_ptr<bool> alive = alive_;
    // Captures no `this`: RemoteSprite is static and the rest is copied in. The alive test is
    // still needed so that nothing is delivered after a reset.
    eng::WebClient::Send(std::move(request), [alive, url, tag = how.tag, geometryKey,
                                              done = std::move(done)](eng::WebResult result) {
        if (alive.expired()) return;
        if (!result.ok) {
            eng::Log::Error(tag, fmt::format("图片下载失败 {}: {}", url, result.error));
            if (done) done(nullptr, nullptr);
            return;
        }
        // Shared, because the bytes are decoded first and then handed to `done`, which may write
        // them to disk.
        auto bytes = std::make_shared<const eng::Bytes>(std::move(result.bytes));
        eng::DecodeQueue::DecodeBytes(
            bytes,
            [alive, url, tag, geometryKey, bytes, done](eng::DecodedPicture picture) {
                if (alive.expired()) return;
                auto sprite = RemoteSprite(geometryKey.empty() ? url : geometryKey, tag, picture,
                                           fmt::format("下载的图片无法解码 {}", url), false);
                if (done) sprite ? done(sprite, bytes) : done(nullptr, nullptr);
            },
            eng::PictureLimits::Remote());
    });
}

void PictureCache::FinishRemote(const std::shared_ptr<RemoteLoad>& load, const std::shared_ptr<eng::Sprite>& sprite) {
    // Removed before the deliveries, so that one asking for a failed key again starts a new load
    // instead of joining this finished one.
    if (auto it = remoteLoads_.find(load->key); it != remoteLoads_.end() && it->second == load) remoteLoads_.erase(it);
    if (sprite) remote_.emplace(load->key, sprite);
    std::weak_ptr<bool> alive = alive_;
    // Moved to a local so that the loop does not depend on the load or the cache, which a delivery
    // may reset.
    auto waiting = std::move(load->waiting);
    for (auto& done : waiting) {
        // A delivery may reset the game (a relaunch in a test): the rest go nowhere.
        if (alive.expired()) return;
        if (done) done(sprite ? std::make_shared<eng::Sprite>(*sprite) : nullptr);
    }
}

// Stored photos.

std::shared_ptr<eng::Sprite> PictureCache::Photo(const std::string& name, PhotoResult& result, std::string& error) {
    if (auto it = photos_.find(name); it != photos_.end()) {
        // The entry holds no ownership: once the last holder lets go, the lock fails and the photo
        // is read and decoded again.
        if (auto shown = it->second.lock()) {
            result = PhotoResult::Ok;
            return shown;
        }
        photos_.erase(it);
    }
    std::optional<eng::Bytes> bytes;
    // An unsafe name never reaches the storage and ends as NoFile, like a missing or empty photo.
    if (eng::Files::IsSafeName(name)) bytes = Storage::LoadImg(name);
    if (!bytes || bytes->empty()) {
        result = PhotoResult::NoFile;
        error = "no stored bytes";
        return nullptr;
    }
    // Decoded inside this call, so the caller waits for it; unlike the remote pictures there is no
    // later delivery.
    eng::DecodedPicture picture = eng::DecodeQueue::DecodeNow(bytes->data(), bytes->size());
    auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, "photo", nullptr) : nullptr;
    if (!sprite) {
        result = PhotoResult::NotAPicture;
        error = ErrorOf(picture);
        return nullptr;
    }
    result = PhotoResult::Ok;
    photos_[name] = sprite;
    return sprite;
}

void PictureCache::SharePhoto(const std::string& name, const std::shared_ptr<eng::Sprite>& sprite) {
    // Held weakly, so the caller must keep the sprite for the share to last. It replaces an
    // earlier entry of that name; null leaves the entry as it was.
    if (sprite) photos_[name] = sprite;
}
