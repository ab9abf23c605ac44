#pragma once
#include "engine/core/Ref.hpp"
#include "engine/io/Files.hpp"
#include "engine/render/Sprite.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Image;
}

/// A small picture loader by relative name: memory first, then the local cache of remote pictures,
/// then the remote picture server, whose answer is cached for the next run. Memory and folder are
/// the picture cache's (PictureCache), shared with the texture tool: a picture either of them has
/// loaded, or is loading, is not loaded again. A load that finds nothing calls no callback and logs
/// one line.
///
/// Names come from outside the program, so they are checked before any file or URL is made of them:
/// an empty name, one that climbs out of the cache folder (".", "..", a leading "/", a backslash) or
/// one that could change the URL it is appended to ("://", "?", "#", "%", spaces and control
/// characters) is refused with a log line.
class LoadImageMgr final {
public:
    /// The image (null when it was destroyed meanwhile) and the picture (a whole texture).
    using LoadEnd = std::function<void(eng::Image*, std::shared_ptr<eng::Sprite>)>;
    using DownloadEnd = std::function<void(bool ok, std::shared_ptr<eng::Sprite>, std::shared_ptr<const eng::Bytes>)>;
    /// Longest answer taken from the server.
    static constexpr std::size_t kMaxBytes = std::size_t(8) << 20;
    static constexpr double kTimeoutSeconds = 15;

    /// The loader; made on first use.
    static LoadImageMgr& instance();
    /// Drops the loader with the picture cache and every load in flight, without callbacks (test
    /// fixtures).
    static void Reset();

    /// Loads `url` (a relative picture name) for `image`. From memory `loadEnd` runs before this
    /// returns; otherwise on a later frame, once, or never when no picture is found (logged).
    void LoadImage(eng::Image* image, const std::string& url, LoadEnd loadEnd);
    /// One request for `url` (a full URL); `downloadEnd` on a later frame, failures logged.
    void DownloadImage(const std::string& url, DownloadEnd downloadEnd);
    /// The cache folder, shared with the texture tool.
    std::string GetLocalPath();
    /// `path` with every "/" replaced by "-".
    static std::string ReplacePathString(const std::string& path);
    /// Writes `bytes` into the cache under ReplacePathString(path), atomically; false (logged) on
    /// failure, which loses nothing but the cache entry.
    bool Save2LocalPath(const std::string& path, const eng::Bytes& bytes);
    /// Whether `name` is a relative picture name that is safe to use; `why` says what is wrong.
    static bool IsSafeName(const std::string& name, std::string* why = nullptr);

    /// Decoded remote pictures by name (the picture cache's `imageDic`); each is decoded once per run.
    std::size_t cachedCount() const;
    /// Requests the picture cache sent to the server.
    int serverRequests() const;

private:
    LoadImageMgr() = default;
    static inline LoadImageMgr* instance_ = nullptr;
};
