/*
 * Names, writes, reads, copies and deletes the player's photo files. A photo passes from
 * ReserveFileName to Save, which encodes and writes it on the decode queue and then reports on the
 * main loop. The name stays in beingWritten_ during that time, because the file is not on disk yet
 * to show that the name is taken. While the Saved callback runs, developed_ lends the finished
 * pixels to PictureOf, which also puts the picture into PictureCache for later loads.
 */
#include "game/photo/PhotoStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/app/Screenshot.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/PictureCache.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr const char* kTag = "TextureTool";
/// 100-ns intervals between 1601-01-01 and 1970-01-01 (UTC).
constexpr std::uint64_t kFileTimeAt1970 = 116444736000000000ULL;

}  // namespace

PhotoStore& PhotoStore::Get() {
    if (!instance_) instance_ = new PhotoStore();
    return *instance_;
}

// Deleting the store drops its strong reference to alive_. The weak copies held by queued saves
// then expire, so their callbacks leave a newer store alone.
void PhotoStore::Reset() {
    if (instance_) *instance_->alive_ = false;
    delete instance_;
    instance_ = nullptr;
}

std::string PhotoStore::NewFileName() {
    // One millisecond is 10000 file-time units. A local time of 1000 ms after 1970 gives
    // gm116444736010000000.jpg, and a second photo in the same millisecond ends in 1 instead of 0.
    // A negative time is raised to 0 before the unsigned cast, where it would wrap to a huge
    // number.
    std::int64_t localMillis = eng::WallClock::NowUnixMillis() + eng::WallClock::LocalOffsetSeconds() * 1000;
    std::uint64_t fileTime = std::uint64_t(std::max<std::int64_t>(localMillis, 0)) * 10000 + kFileTimeAt1970;
    // The clock may not have moved since the last photo (or may stand still, in tests); and a photo
    // from an earlier run may carry the same time. Each photo still gets a file of its own.
    if (fileTime <= lastFileTime_) fileTime = lastFileTime_ + 1;
    auto taken = [this](const std::string& name) {
        return eng::Files::Exists(name) || std::find(beingWritten_.begin(), beingWritten_.end(), name) != beingWritten_.end();
    };
    std::string name = fmt::format("gm{}.jpg", fileTime);
    while (taken(name)) name = fmt::format("gm{}.jpg", ++fileTime);
    // Stores the number after all the steps up, so the next name starts beyond it.
    lastFileTime_ = fileTime;
    return name;
}

std::string PhotoStore::ReserveFileName() {
    std::string name = NewFileName();
    beingWritten_.push_back(name);
    return name;
}

// Erasing a name that is not in the list does nothing, so Save can call this for names that were
// never reserved.
void PhotoStore::Abandon(const std::string& name) { std::erase(beingWritten_, name); }

void PhotoStore::Save(const std::string& name, std::vector<std::uint8_t> rgba, int w, int h, Saved done) {
    struct Photo {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string fullPath;
        eng::Bytes png;
        std::shared_ptr<eng::PixelBuffer> shown;
        bool ok = false;
        std::string error;
    };
    // Shared by both queue steps: the first fills it, the second reads it on the main loop. It
    // also keeps the bytes alive while `done` uses them.
    auto photo = std::make_shared<Photo>();
    photo->rgba = std::move(rgba);
    photo->w = w;
    photo->h = h;
    photo->fullPath = eng::Files::PathOf(name);
    // Four bytes per pixel are needed, so a 2x3 frame must bring at least 24. On this path `done`
    // runs before Save returns, not later from the queue.
    if (photo->fullPath.empty() || w <= 0 || h <= 0 || photo->rgba.size() < size_t(w) * size_t(h) * 4) {
        eng::Log::Error(kTag, fmt::format("照片保存失败 {}: no data folder or no pixels", name));
        Abandon(name);
        if (done) done(nullptr);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    eng::DecodeQueue::RunToEnd(
        [photo] {
            // The frame is read back premultiplied; a photo has no transparency, so it lies over black.
            std::string png = eng::EncodePng(eng::RgbaToRgb(photo->rgba, photo->w, photo->h));
            if (png.empty()) {
                photo->error = fmt::format("cannot encode a {}x{} photo as PNG", photo->w, photo->h);
                return;
            }
            photo->png.assign(png.begin(), png.end());
            // The developed photo shows these pixels: over black, as they were encoded, a
            // premultiplied pixel is its own colour. Decoding the file again on the main loop
            // would only give them back.
            auto shown = std::make_shared<eng::PixelBuffer>();
            shown->width = photo->w;
            shown->height = photo->h;
            // The pixels are moved, not copied, so this must stay after the encoding, which still
            // reads them.
            shown->rgba = std::move(photo->rgba);
            // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
            for (size_t i = 3; i < shown->rgba.size(); i += 4) shown->rgba[i] = 255;
            photo->shown = std::move(shown);
            photo->ok = eng::Files::WriteAt(photo->fullPath, photo->png);
            if (!photo->ok) photo->error = "cannot write " + photo->fullPath;
        },
        [alive, photo, name, done = std::move(done)] {
            // The name is freed whether or not the write worked. After a Reset there is nothing to
            // free, yet `done` is still told the result.
            PhotoStore* store = alive.expired() ? nullptr : instance_;
            if (store) store->Abandon(name);
            if (!photo->ok) {
                eng::Log::Error(kTag, fmt::format("照片保存失败 {}: {}", name, photo->error));
                if (done) done(nullptr);
                return;
            }
            if (!done) return;
            // Set just for the length of the callback, since the pointer leads into `photo`. The
            // second expiry check covers a callback that resets the store.
            if (store) store->developed_ = {name, &photo->png, photo->shown};
            done(&photo->png);
            if (store && !alive.expired()) store->developed_ = {};
        });
}

std::shared_ptr<eng::Sprite> PhotoStore::Load(const std::string& name, Read& why, std::string& error) {
    PictureCache::PhotoResult result = PictureCache::PhotoResult::NoFile;
    auto sprite = PictureCache::Get().Photo(name, result, error);
    why = result == PictureCache::PhotoResult::Ok       ? Read::Ok
          : result == PictureCache::PhotoResult::NoFile ? Read::NoFile
                                                        : Read::NotAPicture;
    return sprite;
}

std::shared_ptr<eng::Sprite> PhotoStore::PictureOf(const eng::Bytes& bytes) {
    // Compares addresses, not contents: a copy of the bytes does not match and is decoded like any
    // other picture.
    if (developed_.pixels && &bytes == developed_.bytes) {
        eng::DecodedPicture picture;
        picture.packed = developed_.pixels;
        if (auto sprite = eng::SpriteFromDecoded(picture, "photo", nullptr)) {
            // Shared under the photo's name so the cache has this picture without reading the
            // file.
            PictureCache::Get().SharePhoto(developed_.name, sprite);
            return sprite;
        }
    }
    eng::DecodedPicture picture = eng::DecodeQueue::DecodeNow(bytes.data(), bytes.size());
    auto sprite = picture.ok() ? eng::SpriteFromDecoded(picture, "photo", nullptr) : nullptr;
    if (!sprite)
        eng::Log::Error(kTag, fmt::format("照片数据无法解码: {}", picture.error.empty() ? "no texture" : picture.error));
    return sprite;
}

bool PhotoStore::Delete(const std::string& name) {
    // The name is checked before anything is touched, so a refused name removes neither a file nor
    // a cached picture.
    if (!eng::Files::IsSafeName(name)) {
        eng::Log::Error(kTag, fmt::format("照片名不合法, 不删除: {}", name));
        return false;
    }
    Storage::DeleteImg(name);
    // The cached picture goes with the file; otherwise the cache could still show a deleted photo.
    PictureCache::Get().DropPhoto(name);
    return true;
}

void PhotoStore::CopyTo(const std::string& name, const std::string& folder,
                        std::function<void(bool, const std::string&, const std::string&)> done) {
    struct Copy {
        std::string source, target;
        bool ok = false;
        std::string error;
    };
    auto copy = std::make_shared<Copy>();
    copy->source = Storage::GetFullSavePath(name);
    copy->target = folder + "/" + name;
    eng::DecodeQueue::RunToEnd(
        [copy] {
            // A file of that name at the target counts as success, and its contents are not
            // compared. Copying the same photo twice therefore writes once.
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
        [copy, done = std::move(done)] {
            if (done) done(copy->ok, copy->target, copy->error);
        });
}

std::string PhotoStore::FullPath(std::string_view name) { return Storage::GetFullSavePath(name); }
