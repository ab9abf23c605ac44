#pragma once
#include "engine/io/Files.hpp"
#include "engine/render/PictureDecode.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

/// Pixels decoded off the main loop: RGBA32, premultiplied, ready to upload.
struct DecodedPicture {
    /// The pixels as a surface, or (see `packed`) empty when they were packed on the worker.
    Surface pixels;
    /// The same pixels packed for a texture that keeps them on the CPU: the queue packs them on
    /// the worker when textures do that (the CPU compositing path), so making the texture on
    /// the main loop copies nothing.
    std::shared_ptr<const PixelBuffer> packed;
    /// Why decoding failed ("" when `pixels` holds a picture).
    std::string error;
    /// The file it came from and the limits it was decoded under ("" for bytes): a sprite made
    /// from it on the CPU compositing path can give up its pixels and decode them again.
    std::string path;
    PictureLimits limits;
    /// A picture left for its first user to decode (PrepareFile): no pixels, its size from the
    /// header.
    bool deferred = false;
    int width = 0, height = 0;

    /// Whether a sprite can be made from it: pixels as a surface or packed, or a header read.
    bool ok() const { return pixels || packed || deferred; }
};

/// Decodes a file to premultiplied pixels (what a reloadable texture decodes again); null on failure.
std::shared_ptr<const PixelBuffer> DecodePixelsFile(const std::string& path, const PictureLimits& limits);

/// Work done on worker threads whose results come back on the main loop: picture decoding (file
/// reads, PNG/JPEG decoding and premultiplying all happen on the worker, so the main loop only
/// uploads textures) and any other job, such as encoding and writing a photo.
///
/// Completions run inside Deliver, which a frame hook calls at the start of every frame (the hook
/// registers itself on first use), so a completion is always on the main loop and never inside the
/// call that submitted it. Workers never log: a job hands its error text to its completion.
/// With no worker threads (SetWorkerCount(0), for a platform without them) jobs run on the main
/// loop inside Deliver.
class DecodeQueue final {
public:
    using DecodeDone = std::function<void(DecodedPicture)>;

    /// Runs `work` on a worker, then `done` on the main loop. Either may be empty.
    static void Run(std::function<void()> work, std::function<void()> done);
    /// Run, for work that must not be lost (a file the player keeps being written): when the queue
    /// is reset or shut down before a worker took it, `work` runs then, on the calling thread, and
    /// only `done` is dropped.
    static void RunToEnd(std::function<void()> work, std::function<void()> done);
    /// Reads and decodes the file at `path` (a full path). A picture whose header exceeds
    /// `limits` is refused before any pixel is decoded (the error says so).
    static void DecodeFile(std::string path, DecodeDone done, PictureLimits limits = PictureLimits::Texture());
    /// The same, but on the CPU compositing path only the header is read and checked: the
    /// pixels are decoded by whoever needs them first, for pictures the compositor draws (which
    /// decodes and scales each on its own workers and keeps only the scaled piece), so they are
    /// decoded once instead of ahead and again after being given up. On the GPU path: DecodeFile.
    static void PrepareFile(std::string path, DecodeDone done, PictureLimits limits = PictureLimits::Texture());
    /// Decodes encoded bytes (the shared bytes must not change until `done` runs).
    static void DecodeBytes(std::shared_ptr<const Bytes> bytes, DecodeDone done,
                            PictureLimits limits = PictureLimits::Texture());

    /// Runs the completions of every finished job, in the order the jobs finished. Returns how many
    /// ran. Main loop only.
    static int Deliver();
    /// Waits until every job submitted so far (and every job their completions submit) has finished
    /// and delivered: for loading, tests and benchmarks, which have no frames to wait for.
    static void Finish();
    /// Jobs submitted whose completion has not run yet.
    static int Pending();

    /// Worker threads from now on (default: the cores the process may run on less one, at least 2,
    /// at most 8).
    /// 0 runs every job on the main loop inside Deliver.
    static void SetWorkerCount(int count);
    static int WorkerCount();
    /// Waits for running jobs and drops every completion without running it (test fixtures).
    static void Reset();
    /// Reset, then ends the worker threads; the next job starts them again. The app calls it before
    /// SDL quits, so no decode runs past the libraries it uses or into static destruction.
    static void Shutdown();

    /// The synchronous decode every job uses: bytes → premultiplied RGBA32, with the error text.
    static DecodedPicture DecodeNow(const void* data, size_t size, const PictureLimits& limits = PictureLimits::Texture());
    /// PrepareFile on the calling thread: the header read and checked, the pixels left for their first user.
    static DecodedPicture PrepareFileNow(const std::string& path, const PictureLimits& limits = PictureLimits::Texture());
    static DecodedPicture DecodeFileNow(const std::string& path, const PictureLimits& limits = PictureLimits::Texture());
    /// The same, decoded straight into `packed` (for a texture that keeps its pixels on the CPU):
    /// no surface, and no second full-size copy.
    static DecodedPicture DecodeFilePackedNow(const std::string& path, const PictureLimits& limits = PictureLimits::Texture());
};

/// The one way decoded pixels become a sprite: a new texture from premultiplied pixels, with the
/// geometry `info` gives (trim offset, canvas, density, borders; whole-texture geometry without
/// it). Main loop only. Null (logged) when there are no pixels or the renderer cannot make the
/// texture; without a renderer the sprite has geometry but no texture.
std::shared_ptr<Sprite> SpriteFromDecoded(DecodedPicture& decoded, std::string name,
                                          const SpriteInfo* info);

}  // namespace eng
