#pragma once
#include "engine/io/Files.hpp"
#include "engine/render/Sprite.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
struct DecodedPicture;
}

/// The one store of every picture the game shows, over eng::Resources:
/// - packed pictures ("Head/head_1000") come from the resources' own sprite table, except those
///   decoded ahead on the decode queue for a character (PreloadPacked), which are kept here and
///   given first: on the CPU compositing path they are the sprites the compositor decodes and
///   scales itself, which the screens' own pictures are not;
/// - remote pictures ("DressUp/Dress/dress_1_1_1.png") are decoded once per run and kept here; on
///   disk they are kept in the cache folder "Pics", so each is fetched from the server once per
///   installation;
/// - stored photos ("gm133….jpg") are decoded when asked for and shared while anything shows them
///   (a photo is the size of the screen: it is not kept once nothing holds it).
///
/// Whoever asks (the texture tool, the small remote loader, the studio, the gallery), a picture that
/// is being loaded is loaded once: a second request for it joins the first and both get it.
/// Main loop only; deliveries of pictures not in memory come on a later frame.
class PictureCache final {
public:
    /// The picture, or null when it could not be had (the reason is logged once per load).
    using Delivery = std::function<void(std::shared_ptr<eng::Sprite>)>;

    /// How one remote picture is fetched when it is not in memory. The first request for a key
    /// decides; requests that join it while it is in flight share its answer.
    struct RemoteFetch {
        /// Log tag of the lines the load writes.
        std::string tag = "PictureCache";
        double timeoutSeconds = 20;
        /// Longest answer taken from the server; 0 for the web client's own limit.
        std::size_t maxBytes = 0;
        /// Writes what the server sent into the cache folder; null for the cache's own writer.
        std::function<void(const std::string& key, const eng::Bytes& bytes)> save;
    };

    /// What came of asking for a stored photo.
    enum class PhotoResult { Ok, NoFile, NotAPicture };

    static PictureCache& Get();
    /// Drops the remote pictures in memory, the photos' shares and every load in flight, without
    /// delivering them (test fixtures, relaunches). The packed pictures stay with the resources.
    static void Reset();

    // Packed pictures.

    /// The packed picture `name`; null when there is none (logged when `logMissing`).
    std::shared_ptr<eng::Sprite> Packed(const std::string& name, bool logMissing = false);
    /// Decodes the packed pictures `names` on the decode queue (each at most once a run), so that
    /// Packed finds them in memory; `done` on the main loop when every one is in or failed (logged).
    /// `forCompositor`: only their headers are read on the CPU compositing path, whose compositor
    /// decodes what it scales (see eng::DecodeQueue::PrepareFile).
    void PreloadPacked(const std::vector<std::string>& names, std::function<void()> done, bool forCompositor);
    /// For a packed picture of a layer not shown yet: unless it is loaded or being decoded, keeps
    /// a sprite of it whose pixels are decoded when first drawn (CPU compositing path only; see
    /// eng::SpriteDecodedOnFirstDraw), so that Packed gives it with its geometry at once.
    void PackedOnFirstDraw(const std::string& name);

    // Remote pictures.

    /// The remote picture `key` (a relative name with its extension): from memory before this
    /// returns, else from the cache folder or the server on a later frame. Its geometry is that of
    /// the baked table's entry for the key without ".png", when there is one. Each delivery gets a
    /// sprite of its own on the shared texture.
    void Remote(const std::string& key, const RemoteFetch& how, Delivery done);
    /// One GET of a picture at `url` (a full URL), decoded on the decode queue: `done(sprite, bytes)`
    /// on a later frame, both null on failure (logged under `how.tag`). `geometryKey` names the
    /// sprite and its baked geometry ("": named after the URL, whole-texture geometry). Nothing is
    /// kept.
    using Downloaded = std::function<void(std::shared_ptr<eng::Sprite>, std::shared_ptr<const eng::Bytes>)>;
    void Download(const std::string& url, const RemoteFetch& how, const std::string& geometryKey, Downloaded done);
    /// The remote picture `key` if it is in memory (nothing is loaded).
    std::shared_ptr<eng::Sprite> RemoteInMemory(const std::string& key) const;
    /// Remote loads in flight (cache-file reads, downloads, decodes).
    int PendingRemote() const { return int(remoteLoads_.size()); }
    /// Remote pictures in memory.
    std::size_t RemoteCount() const { return remote_.size(); }
    /// Requests sent to the server since the cache was made.
    int ServerRequests() const { return serverRequests_; }

    /// The cache folder of remote pictures below the data folder.
    static constexpr const char* kCacheFolder = "Pics";
    /// The cache file of `key` below the data folder: "Pics/" + the key with every "/" as "-".
    static std::string CacheFileOf(const std::string& key);
    /// Writes `bytes` as the cache file of `key` (atomically); false on failure, `error` says why.
    static bool WriteCacheFile(const std::string& key, const eng::Bytes& bytes, std::string& error);

    // Stored photos.

    /// The stored photo `name` (a file name in the data folder), decoded now unless something
    /// shows it already; null with `result` saying why (nothing logged).
    std::shared_ptr<eng::Sprite> Photo(const std::string& name, PhotoResult& result, std::string& error);
    /// Shares a photo made from the pixels it was encoded from (the studio's developed photo), so
    /// that asking for it while it is shown decodes nothing.
    void SharePhoto(const std::string& name, const std::shared_ptr<eng::Sprite>& sprite);
    /// Forgets a photo (deleted): the next request reads the store again.
    void DropPhoto(const std::string& name) { photos_.erase(name); }

private:
    PictureCache() = default;
    struct RemoteLoad;

    void FromCacheFile(const std::shared_ptr<RemoteLoad>& load);
    void FromServer(const std::shared_ptr<RemoteLoad>& load);
    /// A decoded picture to a sprite named after `key`, with its baked geometry (a full URL has
    /// none); null (logged with `what`) when it is none.
    static std::shared_ptr<eng::Sprite> RemoteSprite(const std::string& key, const std::string& tag,
                                                     eng::DecodedPicture& picture, std::string_view what, bool warn);
    void FinishRemote(const std::shared_ptr<RemoteLoad>& load, const std::shared_ptr<eng::Sprite>& sprite);

    static inline PictureCache* instance_ = nullptr;
    /// Packed pictures decoded ahead this run.
    std::unordered_map<std::string, std::shared_ptr<eng::Sprite>> preloaded_;
    std::unordered_map<std::string, std::vector<std::function<void()>>> packedDecoding_;
    std::unordered_map<std::string, std::shared_ptr<eng::Sprite>> remote_;
    std::unordered_map<std::string, std::shared_ptr<RemoteLoad>> remoteLoads_;
    std::unordered_map<std::string, std::weak_ptr<eng::Sprite>> photos_;
    int serverRequests_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
