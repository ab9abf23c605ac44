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
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/Device.hpp"

#include <algorithm>

namespace {

constexpr const char* kTag = "TextureTool";
constexpr const char* kRunnerName = "MonoStubTemp";
constexpr const char* kCacheFolder = "Pics";
/// A stalled server must not keep a layer waiting for ever; the previous picture stays.
constexpr double kDownloadTimeoutSeconds = 20;
/// 100-ns intervals between 1601-01-01 and 1970-01-01 (UTC).
constexpr std::uint64_t kFileTimeAt1970 = 116444736000000000ULL;

/// Picture names come from data tables and stored records. A name that could climb out of the
/// server's folder (or, with a file:// base, out of the asset folder) is refused.
bool IsSafeKey(const std::string& key) {
    if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos) return false;
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string::npos) end = key.size();
        std::string_view part(key.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

/// Encodes the frame as an opaque PNG; false with `error` set on failure. Safe on a worker thread.
bool EncodePhoto(const std::vector<std::uint8_t>& rgba, int w, int h, eng::Bytes& out, std::string& error) {
    // The frame is read back premultiplied; a photo has no transparency, so it lies over black.
    std::string png = eng::EncodePng(eng::RgbaToRgb(rgba, w, h));
    if (png.empty()) {
        error = fmt::format("cannot encode a {}x{} photo as PNG", w, h);
        return false;
    }
    out.assign(png.begin(), png.end());
    return true;
}

}  // namespace

struct TextureTool::Fetch {
    std::string key;   // "DressUp/Dress/dress_1_1_1.png"
    std::string name;  // "DressUp/Dress/dress_1_1_1": its baked geometry, if any
    std::vector<Waiter> waiters;
};

TextureTool& TextureTool::getInstance() {
    if (!instance) instance = new TextureTool();
    instance->EnsureRunner();
    return *instance;
}

void TextureTool::Reset() {
    delete instance;
    instance = nullptr;
}

TextureTool::~TextureTool() { *alive_ = false; }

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
    Waiter w{eng::Ref<eng::Image>(img), img != nullptr, nextTicket_++, std::move(cb)};
    // The newest request for an image is the one it must end up showing.
    if (img) latest_[img] = Latest{eng::Ref<eng::Image>(img), w.ticket};
    const LoadTicket ticket = w.ticket;

    if (islocal) {
        auto sprite = LocalSprite(filename);
        if (!sprite) eng::Log::Error(kTag, fmt::format("图片不存在: {}", filename));
        Deliver(w, sprite);
        return ticket;
    }

    if (!IsSafeKey(filename)) {
        eng::Log::Error(kTag, fmt::format("图片名不合法: \"{}\"", filename));
        Deliver(w, nullptr);
        return ticket;
    }
    std::string key = filename + ".png";
    if (auto it = _dicImg.find(key); it != _dicImg.end()) {
        Deliver(w, std::make_shared<eng::Sprite>(*it->second));
        return ticket;
    }
    if (auto it = inFlight_.find(key); it != inFlight_.end()) {
        it->second->waiters.push_back(std::move(w));
        return ticket;
    }
    auto fetch = std::make_shared<Fetch>();
    fetch->key = key;
    fetch->name = filename;
    fetch->waiters.push_back(std::move(w));
    inFlight_[key] = fetch;
    LoadTeture(fetch);
    return ticket;
}

TextureTool::LoadTicket TextureTool::LoadHiddenLocalSprite(eng::Image* img, const std::string& filename, SpriteCallback cb) {
    if (!localSprites_.count(filename) && !localDecoding_.count(filename) && !eng::Resources::LoadedSprite(filename))
        eng::Resources::KeepSprite(filename, eng::SpriteDecodedOnFirstDraw(filename));  // with the packed pictures
    return LoadSprite(img, filename, true, std::move(cb));
}

TextureTool::LoadTicket TextureTool::PendingRequestFor(eng::Image* img) const {
    auto it = latest_.find(img);
    if (it == latest_.end() || it->second.img.Get() != img) return 0;
    return it->second.ticket;
}

void TextureTool::DropPendingFor(eng::Image* img) { latest_.erase(img); }

std::shared_ptr<eng::Sprite> TextureTool::LocalSprite(const std::string& name) {
    if (auto it = localSprites_.find(name); it != localSprites_.end()) return it->second;
    return eng::Resources::LoadSprite(name, false);
}

void TextureTool::PreloadLocal(const std::vector<std::string>& names, std::function<void()> done, bool forCompositor) {
    auto remaining = std::make_shared<int>(0);
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    auto oneIn = [remaining, finished] {
        if (--*remaining == 0 && *finished) (*finished)();
    };
    std::weak_ptr<bool> alive = alive_;
    for (const auto& name : names) {
        if (localSprites_.count(name)) continue;
        ++*remaining;
        auto [it, fresh] = localDecoding_.try_emplace(name);
        it->second.push_back(oneIn);
        if (!fresh) continue;
        auto delivered = [this, alive, name](eng::DecodedPicture picture) {
            if (alive.expired()) return;
            auto sprite =
                picture.ok() ? eng::SpriteFromDecoded(picture, name, eng::Resources::FindSpriteInfo(name)) : nullptr;
            if (sprite)
                localSprites_[name] = std::move(sprite);
            else
                eng::Log::Error(kTag, fmt::format("图片不存在: {} ({})", name,
                                                  picture.error.empty() ? "no texture" : picture.error));
            auto listeners = std::move(localDecoding_[name]);
            localDecoding_.erase(name);
            for (auto& l : listeners) l();
        };
        if (forCompositor)
            eng::DecodeQueue::PrepareFile(eng::PackedSpritePath(name), std::move(delivered));
        else
            eng::DecodeQueue::DecodeFile(eng::PackedSpritePath(name), std::move(delivered));
    }
    if (*remaining == 0 && *finished) (*finished)();
}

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
    std::string path = eng::Files::PathOf(kCacheFolder);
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
    GetLocalPath();
    std::string name = std::string(kCacheFolder) + "/" + ReplacePathString(path);
    if (!eng::Files::Write(name, bytes)) {
        eng::Log::Error(kTag, "图片本地保存失败---" + fmt::format("cannot write {}", eng::Files::PathOf(name)));
        return false;
    }
    return true;
}

void TextureTool::LoadTeture(const std::shared_ptr<Fetch>& fetch) {
    std::string cacheName = std::string(kCacheFolder) + "/" + ReplacePathString(fetch->key);
    if (!eng::Files::Exists(cacheName)) {
        DownloadImage(fetch);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    eng::DecodeQueue::DecodeFile(
        eng::Files::PathOf(cacheName),
        [this, alive, fetch, cacheName](eng::DecodedPicture picture) {
            if (alive.expired()) return;
            auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, fetch->name,
                                                                  eng::Resources::FindSpriteInfo(fetch->name))
                                         : nullptr;
            if (!sprite) {
                // A torn, damaged or oversized cache file must not block the picture (or cost a
                // decode) for the rest of the installation.
                eng::Log::Error(kTag, fmt::format("缓存图片损坏, 重新下载: {} ({})", cacheName,
                                                  picture.error.empty() ? "no texture" : picture.error));
                eng::Files::Delete(cacheName);
                DownloadImage(fetch);
                return;
            }
            FinishFetch(fetch, sprite);
        },
        eng::PictureLimits::Remote());
}

void TextureTool::DownloadImage(const std::shared_ptr<Fetch>& fetch) {
    std::string base = Global::RemoteBaseUrl();
    if (!base.empty() && base.back() != '/') base += '/';
    std::string url = base + eng::EncodeUrlPath(fetch->key);
    ++serverRequests_;
    std::weak_ptr<bool> alive = alive_;
    eng::WebClient::Send(
        eng::WebRequest::Get(url).Timeout(kDownloadTimeoutSeconds), [this, alive, fetch, url](eng::WebResult result) {
            if (alive.expired()) return;
            if (!result.ok) {
                eng::Log::Error(kTag, fmt::format("图片下载失败 {}: {}", url, result.error));
                FinishFetch(fetch, nullptr);
                return;
            }
            auto bytes = std::make_shared<const eng::Bytes>(std::move(result.bytes));
            eng::DecodeQueue::DecodeBytes(
                bytes,
                [this, alive, fetch, url, bytes](eng::DecodedPicture picture) {
                    if (alive.expired()) return;
                    auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, fetch->name,
                                                                          eng::Resources::FindSpriteInfo(fetch->name))
                                                 : nullptr;
                    if (!sprite) {
                        // Never cache what does not decode or fit: the next run asks the server again.
                        eng::Log::Error(kTag, fmt::format("下载的图片无法解码 {}: {}", url,
                                                          picture.error.empty() ? "no texture" : picture.error));
                        FinishFetch(fetch, nullptr);
                        return;
                    }
                    Save2LocalPath(fetch->key, *bytes);
                    FinishFetch(fetch, sprite);
                },
                eng::PictureLimits::Remote());
        });
}

void TextureTool::FinishFetch(const std::shared_ptr<Fetch>& fetch, std::shared_ptr<eng::Sprite> decoded) {
    if (auto it = inFlight_.find(fetch->key); it != inFlight_.end() && it->second == fetch) inFlight_.erase(it);
    if (decoded) _dicImg.emplace(fetch->key, decoded);
    auto waiters = std::move(fetch->waiters);
    for (auto& w : waiters) Deliver(w, decoded ? std::make_shared<eng::Sprite>(*decoded) : nullptr);
}

std::shared_ptr<eng::Sprite> TextureTool::GetSpriteByFiLeBytes(const eng::Bytes& bytes) {
    if (developed_.pixels && &bytes == developed_.bytes) {
        eng::DecodedPicture picture;
        picture.packed = developed_.pixels;
        if (auto sprite = eng::SpriteFromDecoded(picture, "photo", nullptr)) return sprite;
    }
    std::string error;
    auto sprite = PhotoSprite(bytes, error);
    if (!sprite) eng::Log::Error(kTag, fmt::format("照片数据无法解码: {}", error));
    return sprite;
}

std::shared_ptr<eng::Sprite> TextureTool::PhotoSprite(const eng::Bytes& bytes, std::string& error) {
    eng::DecodedPicture picture = eng::DecodeQueue::DecodeNow(bytes.data(), bytes.size());
    auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, "photo", nullptr) : nullptr;
    if (!sprite) error = picture.error.empty() ? "no texture" : picture.error;
    return sprite;
}

// Photos.

const std::string& TextureTool::DCIMUrl() {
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

std::string TextureTool::GetFileNameToTime() {
    std::int64_t localMillis = eng::WallClock::NowUnixMillis() + eng::WallClock::LocalOffsetSeconds() * 1000;
    std::uint64_t fileTime = std::uint64_t(std::max<std::int64_t>(localMillis, 0)) * 10000 + kFileTimeAt1970;
    // The clock may not have moved since the last photo (or may stand still, in tests); and a photo
    // from an earlier run may carry the same time. Each photo still gets a file of its own.
    if (fileTime <= lastFileTime_) fileTime = lastFileTime_ + 1;
    auto taken = [this](const std::string& name) {
        return eng::Files::Exists(name) ||
               std::find(photosBeingWritten_.begin(), photosBeingWritten_.end(), name) != photosBeingWritten_.end();
    };
    std::string name = fmt::format("gm{}.jpg", fileTime);
    while (taken(name)) name = fmt::format("gm{}.jpg", ++fileTime);
    lastFileTime_ = fileTime;
    return name;
}

void TextureTool::ScreenshotStart(PhotoCallback finishcb) {
    StartScreenshot(nullptr, true, std::move(finishcb));
}

void TextureTool::ScreenshotStart(eng::Node* subject, PhotoCallback finishcb) {
    StartScreenshot(subject, false, std::move(finishcb));
}

void TextureTool::StartScreenshot(eng::Node* subject, bool whole, PhotoCallback finishcb) {
    EnsureRunner();
    std::string name = GetFileNameToTime();
    std::string path = DCIMUrl() + "/" + name;
    MonoStub* runner = MonoStubTemp.Get();
    if (!runner) {
        eng::Log::Error(kTag, "no scene to take the photo in");
        if (finishcb) finishcb(path, nullptr);
        return;
    }
    photosBeingWritten_.push_back(name);
    runner->StartCoroutine(CaptureScreenshot(path, eng::Ref<eng::Node>(subject), whole, std::move(finishcb)));
}

eng::Task TextureTool::CaptureScreenshot(std::string path, eng::Ref<eng::Node> subject, bool whole,
                                         PhotoCallback finishcb) {
    std::weak_ptr<bool> alive = alive_;
    co_await eng::EndOfFrame();
    if (alive.expired()) co_return;  // the tool was reset meanwhile
    std::string name = GetSavePath(path);
    auto release = [this, name] { std::erase(photosBeingWritten_, name); };
    struct Photo {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string fullPath;
        eng::Bytes png;
        std::shared_ptr<eng::PixelBuffer> shown;
        bool ok = false;
        std::string error;
    };
    auto photo = std::make_shared<Photo>();
    photo->fullPath = eng::Files::PathOf(name);
    eng::App* app = eng::App::Current();
    if (photo->fullPath.empty() || !app || !app->renderer()) {
        eng::Log::Error(kTag, fmt::format("cannot take the photo {}: no renderer or data folder", name));
        release();
        if (finishcb) finishcb(path, nullptr);
        co_return;
    }
    bool read = false;
    if (whole) {
        // Everything of this frame is updated; draw it now and read it back (the main loop's own
        // drawing of the frame comes after).
        app->Render();
        read = app->ReadFrame(photo->rgba, photo->w, photo->h);
    } else if (eng::Node* n = subject.Get(); n && n->activeInHierarchy()) {
        // Drawn in this frame, read back in the next: no frame carries both halves.
        auto target = eng::DrawSubtreeForReading(*n);
        co_await eng::NextFrame();
        if (alive.expired()) co_return;
        read = target && eng::ReadTargetInCanvas(target, photo->rgba, photo->w, photo->h);
    }
    if (!read || photo->w <= 0 || photo->h <= 0) {
        eng::Log::Error(kTag, fmt::format("cannot read the frame back for the photo {}", name));
        release();
        if (finishcb) finishcb(path, nullptr);
        co_return;
    }
    eng::DecodeQueue::Run(
        [photo] {
            if (!EncodePhoto(photo->rgba, photo->w, photo->h, photo->png, photo->error)) return;
            // The developed photo shows these pixels: over black, as they were encoded, a
            // premultiplied pixel is its own colour. Decoding the file again on the main loop
            // would only give them back.
            auto shown = std::make_shared<eng::PixelBuffer>();
            shown->width = photo->w;
            shown->height = photo->h;
            shown->rgba = std::move(photo->rgba);
            for (size_t i = 3; i < shown->rgba.size(); i += 4) shown->rgba[i] = 255;
            photo->shown = std::move(shown);
            photo->ok = eng::Files::WriteAt(photo->fullPath, photo->png);
            if (!photo->ok) photo->error = "cannot write " + photo->fullPath;
        },
        [alive, photo, path, release, finishcb = std::move(finishcb)] {
            if (!alive.expired()) release();
            if (!photo->ok) {
                eng::Log::Error(kTag, fmt::format("照片保存失败 {}: {}", path, photo->error));
                if (finishcb) finishcb(path, nullptr);
                return;
            }
            if (!finishcb) return;
            TextureTool* tool = alive.expired() ? nullptr : instance;
            if (tool) tool->developed_ = {&photo->png, photo->shown};
            finishcb(path, &photo->png);
            if (tool && !alive.expired()) tool->developed_ = {};
        });
}

void TextureTool::LoadLocalImage(eng::Image* img, const std::string& filename, LocalImageCallback cb) {
    std::string name = GetSavePath(filename);
    std::optional<eng::Bytes> bytes;
    if (eng::Files::IsSafeName(name)) bytes = Storage::LoadImg(name);
    std::shared_ptr<eng::Sprite> sprite;
    std::string message, error;
    if (!bytes || bytes->empty()) {
        message = std::string(kNoPhotoFile) + filename;
        eng::Log::Error(kTag, message);
    } else if (!(sprite = PhotoSprite(*bytes, error))) {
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
    struct Copy {
        std::string source, target;
        bool ok = false;
        std::string error;
    };
    auto copy = std::make_shared<Copy>();
    copy->source = Storage::GetFullSavePath(name);
    // The copy always lands in the camera folder, whatever folder the stored path names.
    copy->target = folder + "/" + name;
    std::string message = LanguageConfig::GetTextOrEmpty("10043");
    std::weak_ptr<bool> alive = alive_;
    eng::DecodeQueue::Run(
        [copy] {
            if (eng::Files::ExistsAt(copy->target)) {
                copy->ok = true;
                return;
            }
            auto bytes = eng::Files::ReadAt(copy->source);
            if (!bytes) {
                copy->error = "the stored photo is gone";
                return;
            }
            copy->ok = eng::Files::WriteAt(copy->target, *bytes);
            if (!copy->ok) copy->error = "cannot write " + copy->target;
        },
        [copy, message, cb = std::move(cb)] {
            // Telling the media library (and the player) about a file that is not there would
            // report a failed save as a success.
            if (copy->ok)
                sdk::Device::Get().ScanMedia(copy->target, message);
            else
                eng::Log::Error(kTag, fmt::format("照片无法保存到相册 {}: {}", copy->target, copy->error));
            if (cb) cb();
        });
}

void TextureTool::ShareImage(const std::string& filepath, std::function<void()> finishcb) {
    std::string full = GetFullSavePath(filepath);
    if (full.empty() || !eng::Files::ExistsAt(full))
        eng::Log::Error(kTag, fmt::format("照片不存在, 无法分享: {}", filepath));
    else
        sdk::Device::Get().ShareFile(full);
    if (finishcb) finishcb();
}

void TextureTool::DeleteLocalFile(const std::string& path, std::function<void(const std::string&)> callback) {
    std::string name = GetSavePath(path);
    if (eng::Files::IsSafeName(name))
        Storage::DeleteImg(name);
    else
        eng::Log::Error(kTag, fmt::format("照片名不合法, 不删除: {}", path));
    if (callback) callback(path);
}

std::string TextureTool::GetSavePath(const std::string& localpath) {
    size_t slash = localpath.find_last_of('/');
    return slash == std::string::npos ? localpath : localpath.substr(slash + 1);
}

std::string TextureTool::GetFullSavePath(const std::string& localpath) {
    return Storage::GetFullSavePath(GetSavePath(localpath));
}

void TextureTool::SetPhotoNewScale(eng::Image* img) {
    if (!img) return;
    float screenWidth = 0;
    if (Global::VM && Global::VM->isCreated("ClickEffView"))
        if (ViewBase* view = Global::VM->GetView("ClickEffView")) screenWidth = view->node().Size().x;
    if (screenWidth <= 0) {
        eng::Scene* scene = eng::Scene::Current();
        screenWidth = scene ? scene->canvasSize().x : Global::ScreenSize.x;
    }
    float w = img->node().Size().x;
    if (w <= 0 || w >= 1070) return;
    float s = screenWidth / w * 0.64f;
    img->node().rect.localScale = {s, s, s};
}

// Head icons.

void TextureTool::LoadHeadIcon(eng::Image* img, std::int32_t headID, SpriteCallback cb) {
    std::string name = fmt::format("{}/head_{}", Global::ResPath_Head, headID);
    auto sprite = eng::Resources::LoadSprite(name, false);
    if (!sprite) eng::Log::Error(kTag, fmt::format("头像不存在: {}", name));
    if (cb) cb(img, sprite);
}

std::int32_t TextureTool::GetRandomHeadIconID() {
    int top = std::max(1, Global::local_head_icon_num - 1);
    return std::int32_t(eng::Random::Range(0, top)) + 1000;
}

void TextureTool::LoadRandomHeadIcon(eng::Image* img, HeadIconCallback cb) {
    std::int32_t id = GetRandomHeadIconID();
    LoadHeadIcon(img, id, [cb = std::move(cb), id](eng::Image* image, std::shared_ptr<eng::Sprite> sprite) {
        if (cb) cb(image, sprite, sprite ? id : 0);
    });
}
