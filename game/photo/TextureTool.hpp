#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Ref.hpp"
#include "engine/io/Files.hpp"
#include "engine/render/Sprite.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
class Image;
class Node;
class Texture;
struct PixelBuffer;
}  // namespace eng

/// The game's picture utility: catalogue pictures by name (packed with the game, from the local
/// cache of remote pictures, or from the remote picture server), the photo of the photo studio,
/// photo bytes back to pictures, the copy into the camera folder, sharing, and the head icons.
///
/// Every call and every callback happens on the main loop. The pictures themselves are kept by the
/// picture cache (PictureCache: packed, remote and photos alike) and the photos by the photo store
/// (PhotoStore); this tool is the game's way in to both, with the per-image bookkeeping below.
/// Remote pictures are fetched through eng::WebClient and decoded on worker threads; their
/// callbacks run on a later frame.
///
/// Quick taps through remote items: a LoadSprite that names an image supersedes every earlier
/// request for that image still in flight. A superseded request still calls its callback (so a
/// caller counting completions gets its count), but with a null image: the picture must not be
/// shown anywhere. The same holds when the image was destroyed meanwhile. So "show the picture if
/// the image is not null" is always the right thing to do in a callback.
class TextureTool final {
public:
    /// The callback of one picture request: the image named in the request (null when it was
    /// destroyed or a later request for it superseded this one) and the picture (null on failure).
    using SpriteCallback = std::function<void(eng::Image*, std::shared_ptr<eng::Sprite>)>;
    using PhotoCallback = std::function<void(const std::string& path, const eng::Bytes* bytes)>;
    using LocalImageCallback =
        std::function<void(eng::Image*, std::shared_ptr<eng::Sprite>, const std::string& message)>;
    using HeadIconCallback = std::function<void(eng::Image*, std::shared_ptr<eng::Sprite>, std::int32_t iconID)>;
    /// Identity of one LoadSprite request; 0 is never issued.
    using LoadTicket = std::uint64_t;

    /// The tool; creates it on first use. Also makes sure the scene holds the runner object
    /// "MonoStubTemp" (recreated whenever it is missing).
    static TextureTool& getInstance();
    /// Drops the tool with the picture cache, the photo store's bookkeeping and every request in
    /// flight, without callbacks (test fixtures, relaunches). The files of the cache folder stay.
    static void Reset();

    /// The scene component on "MonoStubTemp" that runs the tool's timed sequences.
    class MonoStub final : public eng::Component {
    public:
        static constexpr const char* kClassName = "MonoStub";
        const char* TypeName() const override { return kClassName; }
    };

    // Picture loading.

    /// Loads the picture `filename` for `img`. Packed pictures (`islocal`) are delivered before
    /// this returns; remote ones ("DressUp/Dress/dress_1_1_1" → key "DressUp/Dress/dress_1_1_1.png")
    /// come from memory, the cache folder or the server on a later frame. Two requests for one
    /// remote picture share one download; each still gets its own callback. `img` and `cb` may be
    /// null (a preload that only fills the caches). Returns the request's ticket.
    LoadTicket LoadSprite(eng::Image* img, const std::string& filename, bool islocal, SpriteCallback cb);
    /// LoadSprite of a packed picture for a layer that is not shown now: a picture not decoded
    /// yet is, on the CPU compositing path, decoded only when the layer is first drawn (the layer
    /// gets its sprite, with its geometry, at once). Delivered before this returns.
    LoadTicket LoadHiddenLocalSprite(eng::Image* img, const std::string& filename, SpriteCallback cb);
    /// The ticket of the newest request still in flight for `img`; 0 when none.
    LoadTicket PendingRequestFor(eng::Image* img) const;
    /// Supersedes every request in flight for `img` (their callbacks get a null image): for a
    /// caller that shows something else on the image without a LoadSprite (an empty layer).
    void DropPendingFor(eng::Image* img);
    /// Remote requests (downloads, cache reads and decodes) in flight.
    int PendingLoads() const;
    /// Decodes the packed pictures `names` on worker threads (each at most once; the textures are
    /// made on the main loop), so that LoadSprite delivers them from memory from then on. `done`
    /// runs on the main loop once every one is in or has failed (logged). `forCompositor`: the
    /// pictures of a character, which the CPU compositor decodes itself when it scales them (only
    /// their headers are read here on that path; see DecodeQueue::PrepareFile).
    void PreloadLocal(const std::vector<std::string>& names, std::function<void()> done, bool forCompositor = false);

    /// The cache folder of remote pictures (data folder + "/Pics"), created when missing.
    std::string GetLocalPath();
    /// `path` with every "/" replaced by "-".
    static std::string ReplacePathString(const std::string& path);
    /// Writes `bytes` into the cache folder under ReplacePathString(path). A failure logs
    /// "图片本地保存失败---" with the reason; the picture is still used.
    bool Save2LocalPath(const std::string& path, const eng::Bytes& bytes);

    /// Decodes encoded picture bytes (PNG, JPEG) into a whole-texture picture; null when they do
    /// not decode or declare more pixels than one texture holds (logged, before any decoding).
    /// The bytes a photo's finish callback receives are not decoded while it runs: the picture is
    /// made from the very pixels they were encoded from.
    std::shared_ptr<eng::Sprite> GetSpriteByFiLeBytes(const eng::Bytes& bytes);

    // Photos.

    /// Takes a photo of the screen at the end of this frame. The PNG is encoded and written to the
    /// data folder (atomically) off the main loop; `finishcb(path, bytes)` runs on the main loop
    /// once the file is in place, with the path in the camera folder (where no copy exists yet) and
    /// the encoded bytes; bytes are null when nothing could be taken or written (logged).
    void ScreenshotStart(PhotoCallback finishcb);
    /// The same, but the photo holds only what `subject` draws, inside the canvas: no other screen,
    /// no window sides. Bytes are null when the subject is gone by the end of the frame.
    void ScreenshotStart(eng::Node* subject, PhotoCallback finishcb);
    /// Reads the stored photo named by the file name of `filename`; `cb(img, sprite, message)` with
    /// "存储字符为空:" / "Sprite为空:" / "正常又合适:" + filename. Delivered before returning.
    void LoadLocalImage(eng::Image* img, const std::string& filename, LocalImageCallback cb);
    /// The openings of LoadLocalImage's messages when no picture came: no stored bytes, bytes that
    /// are no picture.
    static constexpr std::string_view kNoPhotoFile = "存储字符为空:";
    static constexpr std::string_view kNoPhotoPicture = "Sprite为空:";
    /// Copies the stored photo into the camera folder (when not there yet) and tells the device's
    /// media library; then `cb()`. Only the file name of `fileName` is used: the copy always goes
    /// into the camera folder.
    void DownLoadImageAndUpdate(const std::string& fileName, std::function<void()> cb);
    /// Hands the stored photo to the device's share facility, then `finishcb()` at once.
    void ShareImage(const std::string& filepath, std::function<void()> finishcb);
    /// Deletes the stored photo with the file name of `path` (a missing file is fine), then
    /// `callback(path)`.
    void DeleteLocalFile(const std::string& path, std::function<void(const std::string&)> callback);
    /// The part of `localpath` after its last "/".
    static std::string GetSavePath(const std::string& localpath);
    /// The stored photo's full path in the data folder; "" (logged) for a name that is not safe.
    static std::string GetFullSavePath(const std::string& localpath);
    /// A photo narrower than 1070 is scaled to fill 0.64 of the screen's width.
    void SetPhotoNewScale(eng::Image* img);
    /// The camera folder (the device's, created when missing), decided once; "" when there is none.
    const std::string& DCIMUrl();
    /// A new photo file name "gm" + local file time + ".jpg"; never the same twice, and never that
    /// of a photo already stored.
    std::string GetFileNameToTime();

    // Head icons.

    /// Loads "Head/head_<headID>"; `cb(img, sprite)` (sprite null when missing) before returning.
    void LoadHeadIcon(eng::Image* img, std::int32_t headID, SpriteCallback cb);
    /// 1000 .. 1000 + local_head_icon_num - 2.
    static std::int32_t GetRandomHeadIconID();
    /// `cb(img, sprite, id)`, id 0 when the picture is missing.
    void LoadRandomHeadIcon(eng::Image* img, HeadIconCallback cb);

    /// Decoded remote pictures by key (the picture cache's); each is decoded once per run.
    size_t cachedTextureCount() const;
    /// Downloads sent to the server (not cache reads) since the tool was made.
    int serverRequestCount() const;

    ~TextureTool();

private:
    TextureTool() = default;
    TextureTool(const TextureTool&) = delete;
    TextureTool& operator=(const TextureTool&) = delete;

    struct Waiter {
        eng::Ref<eng::Image> img;
        bool hadImage = false;
        LoadTicket ticket = 0;
        SpriteCallback cb;
    };
    void EnsureRunner();
    /// The work behind a remote LoadSprite: memory, the cache folder, else the server, through the
    /// picture cache (which loads a key once, whoever asks).
    void LoadTeture(const std::shared_ptr<Waiter>& waiter, const std::string& key);
    void Deliver(Waiter& w, const std::shared_ptr<eng::Sprite>& sprite);
    std::shared_ptr<eng::Sprite> LocalSprite(const std::string& name);
    void StartScreenshot(eng::Node* subject, bool whole, PhotoCallback finishcb);
    /// The timed sequence behind ScreenshotStart, on the runner.
    eng::Task CaptureScreenshot(std::string path, eng::Ref<eng::Node> subject, bool whole, PhotoCallback finishcb);

    static inline TextureTool* instance = nullptr;
    eng::Ref<MonoStub> MonoStubTemp;
    std::optional<std::string> _DCIMUrl;
    struct Latest {
        eng::Ref<eng::Image> img;
        LoadTicket ticket = 0;
    };
    std::unordered_map<const eng::Image*, Latest> latest_;
    LoadTicket nextTicket_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
