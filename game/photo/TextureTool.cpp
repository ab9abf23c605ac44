/*
 * Hands sprites to images and moves photos between the screen, local storage and the phone's
 * album, with caching and file work left to PictureCache and PhotoStore. Requests made through
 * LoadSprite carry a ticket, and a picture is handed over with its image only while that ticket is
 * still the newest one for it. Screenshots reserve a name, then run as a coroutine on a runner
 * node in the scene until the pixels go to PhotoStore. Work that resumes later and needs the
 * instance holds a weak pointer to alive_, which expires once Reset has deleted it.
 */
#include "game/photo/TextureTool.hpp"

#include "engine/app/App.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/render/Resources.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/PhotoStore.hpp"
#include "game/photo/PictureCache.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/Device.hpp"

#include <algorithm>

namespace {

constexpr const char* kTag = "TextureTool";
constexpr const char* kRunnerName = "MonoStubTemp";
/// A stalled server must not keep a layer waiting for ever; the previous picture stays.
constexpr double kDownloadTimeoutSeconds = 20;

/// Picture names come from data tables and stored records. A name that could climb out of the
/// server's folder (or, with a file:// base, out of the asset folder) is refused.
bool IsSafeKey(const std::string& key) {
    // "head/a" passes, while "/a", "a//b", "a/" and "../a" are refused.
    if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos) return false;
    // Read as unsigned, so the bytes of UTF-8 text, which are 0x80 and above, are not mistaken for
    // control characters.
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    // The comparison includes the end so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty part and refuses the key.
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string::npos) end = key.size();
        std::string_view part(key.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

/// How the catalogue's remote pictures are fetched.
PictureCache::RemoteFetch CatalogueFetch() {
    PictureCache::RemoteFetch how;
    how.tag = kTag;
    how.timeoutSeconds = kDownloadTimeoutSeconds;
    // Asks for the instance when the bytes arrive instead of capturing a pointer, so a download
    // that ends after Reset does not use the deleted tool.
    how.save = [](const std::string& key, const eng::Bytes& bytes) { TextureTool::getInstance().Save2LocalPath(key, bytes); };
    return how;
}

}  // namespace

TextureTool& TextureTool::getInstance() {
    if (!instance) instance = new TextureTool();
    // Repeated on each access because the runner lives in a scene and can disappear with it while
    // this instance lives on.
    instance->EnsureRunner();
    return *instance;
}

void TextureTool::Reset() {
    // Deleted before the caches are reset, so alive_ has already expired should one of them still
    // answer a request.
    delete instance;
    instance = nullptr;
    PictureCache::Reset();
    PhotoStore::Reset();
}

TextureTool::~TextureTool() { *alive_ = false; }

int TextureTool::PendingLoads() const { return PictureCache::Get().PendingRemote(); }
size_t TextureTool::cachedTextureCount() const { return PictureCache::Get().RemoteCount(); }
int TextureTool::serverRequestCount() const { return PictureCache::Get().ServerRequests(); }

// Reuses a node of the runner's name if the scene has one. The root is excluded even when it
// matches, so the stub gets a node of its own. Without a scene the runner stays empty, which
// StartScreenshot reports as a failed photo.
void TextureTool::EnsureRunner() {
    if (MonoStubTemp) return;
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) return;
    eng::Node* runner = scene->root().FindDeep(kRunnerName);
    if (!runner || runner == &scene->root()) runner = scene->CreateNode(kRunnerName);
    MonoStub* stub = runner->GetComponent<MonoStub>();
    if (!stub) stub = runner->AddComponent<MonoStub>();
    MonoStubTemp = stub;
}

// Picture loading.

TextureTool::LoadTicket TextureTool::LoadSprite(eng::Image* img, const std::string& filename, bool islocal,
                                                SpriteCallback cb) {
    EnsureRunner();
    // Whether an image was passed is remembered separately, because a reference whose image has
    // been destroyed looks the same as one that was never set.
    Waiter w{eng::Ref<eng::Image>(img), img != nullptr, nextTicket_++, std::move(cb)};
    // The newest request for an image is the one it must end up showing.
    if (img) latest_[img] = Latest{eng::Ref<eng::Image>(img), w.ticket};
    // Copied out because the waiter is moved away on the remote path before the ticket is
    // returned.
    const LoadTicket ticket = w.ticket;

    if (islocal) {
        auto sprite = LocalSprite(filename);
        if (!sprite) eng::Log::Error(kTag, fmt::format("图片不存在: {}", filename));
        // Local pictures are delivered inside this call, so the callback runs before the caller
        // has the ticket in hand.
        Deliver(w, sprite);
        return ticket;
    }

    if (!IsSafeKey(filename)) {
        eng::Log::Error(kTag, fmt::format("图片名不合法: \"{}\"", filename));
        // A refused name still goes through Deliver, so the callback runs with no sprite and the
        // image's entry in latest_ does not linger.
        Deliver(w, nullptr);
        return ticket;
    }
    LoadTeture(std::make_shared<Waiter>(std::move(w)), filename + ".png");
    return ticket;
}

TextureTool::LoadTicket TextureTool::LoadHiddenLocalSprite(eng::Image* img, const std::string& filename, SpriteCallback cb) {
    // Comes before LoadSprite, which fetches the same name from the cache straight away.
    PictureCache::Get().PackedOnFirstDraw(filename);
    return LoadSprite(img, filename, true, std::move(cb));
}

TextureTool::LoadTicket TextureTool::PendingRequestFor(eng::Image* img) const {
    auto it = latest_.find(img);
    // The map is keyed by address, and a new image can be created where a destroyed one was. The
    // stored reference tells them apart, so an old entry does not count for the newcomer.
    if (it == latest_.end() || it->second.img.Get() != img) return 0;
    return it->second.ticket;
}

// The request itself is not cancelled: when its picture arrives, Deliver finds no entry and calls
// back with a null image.
void TextureTool::DropPendingFor(eng::Image* img) { latest_.erase(img); }

std::shared_ptr<eng::Sprite> TextureTool::LocalSprite(const std::string& name) {
    return PictureCache::Get().Packed(name);
}

void TextureTool::PreloadLocal(const std::vector<std::string>& names, std::function<void()> done, bool forCompositor) {
    PictureCache::Get().PreloadPacked(names, std::move(done), forCompositor);
}

// Does not set the sprite on the image; that is left to the callback, which gets a null image when
// the request is outdated. If one image is asked for with ticket 5 and then 6, the arrival of 5
// calls back with null and the arrival of 6 with the image, in whichever order they come.
void TextureTool::Deliver(Waiter& w, const std::shared_ptr<eng::Sprite>& sprite) {
    eng::Image* img = w.img.Get();
    bool current = false;
    if (img) {
        auto it = latest_.find(img);
        if (it != latest_.end() && it->second.img.Get() == img && it->second.ticket == w.ticket) {
            current = true;
            latest_.erase(it);  // before the callback, which may ask for the next picture
        }
    }
    if (w.hadImage && !current)
        eng::Log::Info(kTag, fmt::format("图片{}到达时目标已更换或销毁, 不再显示", sprite ? sprite->name : "(none)"));
    if (w.cb) w.cb(current ? img : nullptr, sprite);
}

std::string TextureTool::GetLocalPath() {
    std::string path = eng::Files::PathOf(PictureCache::kCacheFolder);
    // A failure is only logged and the path is returned all the same, so a non-empty result does
    // not prove that the folder exists.
    if (!path.empty() && !eng::Files::MakeFolders(path))
        eng::Log::Error(kTag, fmt::format("cannot create the picture cache folder {}", path));
    return path;
}

std::string TextureTool::ReplacePathString(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '/', '-');
    return out;
}

bool TextureTool::Save2LocalPath(const std::string& path, const eng::Bytes& bytes) {
    // Called for its side effect: the cache folder has to exist before the file is written.
    GetLocalPath();
    std::string error;
    if (PictureCache::WriteCacheFile(path, bytes, error)) return true;
    eng::Log::Error(kTag, "图片本地保存失败---" + error);
    return false;
}

void TextureTool::LoadTeture(const std::shared_ptr<Waiter>& waiter, const std::string& key) {
    std::weak_ptr<bool> alive = alive_;
    PictureCache::Get().Remote(key, CatalogueFetch(), [this, alive, waiter](std::shared_ptr<eng::Sprite> sprite) {
        // The check has to come before Deliver, since the captured this dangles once the tool has
        // been deleted.
        if (!alive.expired()) Deliver(*waiter, sprite);
    });
}

std::shared_ptr<eng::Sprite> TextureTool::GetSpriteByFiLeBytes(const eng::Bytes& bytes) {
    return PhotoStore::Get().PictureOf(bytes);
}

// Photos.

const std::string& TextureTool::DCIMUrl() {
    // The first answer is kept for the life of this instance, an empty one included, so a folder
    // that could not be created is not tried again. Callers take empty as having no album to write
    // to.
    if (!_DCIMUrl) {
        std::string folder = sdk::Device::Get().CameraFolder();
        if (!folder.empty() && !eng::Files::MakeFolders(folder)) {
            eng::Log::Error(kTag, fmt::format("cannot create the camera folder {}", folder));
            folder.clear();
        }
        _DCIMUrl = folder;
    }
    return *_DCIMUrl;
}

std::string TextureTool::GetFileNameToTime() { return PhotoStore::Get().NewFileName(); }

void TextureTool::ScreenshotStart(PhotoCallback finishcb) {
    StartScreenshot(nullptr, true, std::move(finishcb));
}

void TextureTool::ScreenshotStart(eng::Node* subject, PhotoCallback finishcb) {
    StartScreenshot(subject, false, std::move(finishcb));
}

void TextureTool::StartScreenshot(eng::Node* subject, bool whole, PhotoCallback finishcb) {
    EnsureRunner();
    // Reserved before the coroutine starts, so the name is settled while the capture waits for its
    // frame. Each failure path that reports back must give it up through Abandon.
    std::string name = PhotoStore::Get().ReserveFileName();
    // This path is what the callback receives as the photo's identity. The capture cuts it back to
    // the bare name and saves under that through PhotoStore, so an empty camera folder does not
    // stop the photo.
    std::string path = DCIMUrl() + "/" + name;
    MonoStub* runner = MonoStubTemp.Get();
    if (!runner) {
        eng::Log::Error(kTag, "no scene to take the photo in");
        PhotoStore::Get().Abandon(name);
        if (finishcb) finishcb(path, nullptr);
        return;
    }
    runner->StartCoroutine(CaptureScreenshot(path, eng::Ref<eng::Node>(subject), whole, std::move(finishcb)));
}

eng::Task TextureTool::CaptureScreenshot(std::string path, eng::Ref<eng::Node> subject, bool whole,
                                         PhotoCallback finishcb) {
    // Taken before the first wait, because after it this may be gone and alive_ could no longer be
    // read.
    std::weak_ptr<bool> alive = alive_;
    co_await eng::EndOfFrame();
    if (alive.expired()) co_return;  // the tool was reset meanwhile
    std::string name = GetSavePath(path);
    // For the failure exits only; on success the name passes to PhotoStore's Save.
    auto release = [name] { PhotoStore::Get().Abandon(name); };
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    eng::App* app = eng::App::Current();
    if (eng::Files::PathOf(name).empty() || !app || !app->renderer()) {
        eng::Log::Error(kTag, fmt::format("cannot take the photo {}: no renderer or data folder", name));
        release();
        if (finishcb) finishcb(path, nullptr);
        co_return;
    }
    // Stays false when the subject was destroyed or hidden during the wait, so that case ends in
    // the same failure report as a frame that could not be read.
    bool read = false;
    if (whole) {
        // Everything of this frame is updated; draw it now and read it back (the main loop's own
        // drawing of the frame comes after).
        app->Render();
        read = app->ReadFrame(rgba, w, h);
    } else if (eng::Node* n = subject.Get(); n && n->activeInHierarchy()) {
        // Drawn in this frame, read back in the next: no frame carries both halves.
        auto target = eng::DrawSubtreeForReading(*n);
        co_await eng::NextFrame();
        // Each wait needs its own check, since a reset can fall between the drawing and the
        // reading.
        if (alive.expired()) co_return;
        read = target && eng::ReadTargetInCanvas(target, rgba, w, h);
    }
    if (!read || w <= 0 || h <= 0) {
        eng::Log::Error(kTag, fmt::format("cannot read the frame back for the photo {}", name));
        release();
        if (finishcb) finishcb(path, nullptr);
        co_return;
    }
    // The callback captures the path and finishcb but not this, so it can run after the tool has
    // been deleted.
    PhotoStore::Get().Save(name, std::move(rgba), w, h, [path, finishcb = std::move(finishcb)](const eng::Bytes* bytes) {
        if (finishcb) finishcb(path, bytes);
    });
}

void TextureTool::LoadLocalImage(eng::Image* img, const std::string& filename, LocalImageCallback cb) {
    PhotoStore::Read why = PhotoStore::Read::NoFile;
    std::string message, error;
    // Only the file name of the given path is used, so a stored path that names another folder
    // still finds the photo. The callback runs before this method returns and gets a message for
    // each outcome, success included.
    auto sprite = PhotoStore::Get().Load(GetSavePath(filename), why, error);
    if (why == PhotoStore::Read::NoFile) {
        message = std::string(kNoPhotoFile) + filename;
        eng::Log::Error(kTag, message);
    } else if (why == PhotoStore::Read::NotAPicture) {
        message = std::string(kNoPhotoPicture) + filename;
        eng::Log::Error(kTag, fmt::format("{} ({})", message, error));
    } else {
        message = "正常又合适:" + filename;
    }
    if (cb) cb(img, sprite, message);
}

void TextureTool::DownLoadImageAndUpdate(const std::string& fileName, std::function<void()> cb) {
    std::string name = GetSavePath(fileName);
    const std::string& folder = DCIMUrl();
    if (folder.empty() || !eng::Files::IsSafeName(name)) {
        eng::Log::Error(kTag, fmt::format("照片无法保存到相册: {}", fileName));
        if (cb) cb();
        return;
    }
    // Looked up now and carried into the callback, which needs nothing from this instance when the
    // copy ends.
    std::string message = LanguageConfig::GetTextOrEmpty("10043");
    // The copy always lands in the camera folder, whatever folder the stored path names.
    PhotoStore::Get().CopyTo(name, folder,
                             [message, cb = std::move(cb)](bool ok, const std::string& target, const std::string& error) {
                                 // Telling the media library (and the player) about a file that is
                                 // not there would report a failed save as a success.
                                 if (ok)
                                     sdk::Device::Get().ScanMedia(target, message);
                                 else
                                     eng::Log::Error(kTag, fmt::format("照片无法保存到相册 {}: {}", target, error));
                                 // Runs after success and failure alike and carries no result, so
                                 // a caller cannot tell from it whether the photo reached the
                                 // album.
                                 if (cb) cb();
                             });
}

void TextureTool::ShareImage(const std::string& filepath, std::function<void()> finishcb) {
    std::string full = GetFullSavePath(filepath);
    if (full.empty() || !eng::Files::ExistsAt(full))
        eng::Log::Error(kTag, fmt::format("照片不存在, 无法分享: {}", filepath));
    else
        sdk::Device::Get().ShareFile(full);
    // Called even when the file was missing, and without waiting for word from the share call, so
    // it marks the end of the attempt and not a completed share.
    if (finishcb) finishcb();
}

void TextureTool::DeleteLocalFile(const std::string& path, std::function<void(const std::string&)> callback) {
    PhotoStore::Get().Delete(GetSavePath(path));
    // The caller gets back the path it passed in, not the shortened name, and is not told whether
    // a file was removed.
    if (callback) callback(path);
}

std::string TextureTool::GetSavePath(const std::string& localpath) {
    size_t slash = localpath.find_last_of('/');
    // "/a/b.png" gives "b.png", a bare name comes back unchanged, and a path ending in a slash
    // gives an empty name.
    return slash == std::string::npos ? localpath : localpath.substr(slash + 1);
}

std::string TextureTool::GetFullSavePath(const std::string& localpath) {
    return PhotoStore::FullPath(GetSavePath(localpath));
}

void TextureTool::SetPhotoNewScale(eng::Image* img) {
    if (!img) return;
    float screenWidth = 0;
    if (Global::VM && Global::VM->isCreated("ClickEffView"))
        if (ViewBase* view = Global::VM->GetView("ClickEffView")) screenWidth = view->node().Size().x;
    // Reached when the view does not exist or has no width yet; the canvas width stands in, or the
    // global screen size when there is no scene.
    if (screenWidth <= 0) {
        eng::Scene* scene = eng::Scene::Current();
        screenWidth = scene ? scene->canvasSize().x : Global::ScreenSize.x;
    }
    float w = img->node().Size().x;
    if (w <= 0 || w >= 1070) return;
    // Makes the picture 64% of the screen's width: with a screen of 1080 and a picture of 540 the
    // scale is 1.28, which shows it about 691 wide. Pictures of 1070 or more keep the scale they
    // have.
    float s = screenWidth / w * 0.64f;
    img->node().rect.localScale = {s, s, s};
}

// Head icons.

void TextureTool::LoadHeadIcon(eng::Image* img, std::int32_t headID, SpriteCallback cb) {
    std::string name = fmt::format("{}/head_{}", Global::ResPath_Head, headID);
    // Fetched at once from the packed pictures, so no ticket is needed and the callback gets the
    // image as passed in. A missing icon still calls back, with a null sprite.
    auto sprite = PictureCache::Get().Packed(name);
    if (!sprite) eng::Log::Error(kTag, fmt::format("头像不存在: {}", name));
    if (cb) cb(img, sprite);
}

std::int32_t TextureTool::GetRandomHeadIconID() {
    // The lower limit of 1 keeps the range from turning empty or negative when there are no icons
    // or just one. The ids handed out start at 1000.
    int top = std::max(1, Global::local_head_icon_num - 1);
    return std::int32_t(eng::Random::Range(0, top)) + 1000;
}

void TextureTool::LoadRandomHeadIcon(eng::Image* img, HeadIconCallback cb) {
    std::int32_t id = GetRandomHeadIconID();
    LoadHeadIcon(img, id, [cb = std::move(cb), id](eng::Image* image, std::shared_ptr<eng::Sprite> sprite) {
        // An id of 0 goes with a missing sprite, so the caller does not keep an id that has no
        // picture.
        if (cb) cb(image, sprite, sprite ? id : 0);
    });
}
