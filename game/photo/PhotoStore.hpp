#pragma once
#include "engine/io/Files.hpp"
#include "engine/render/Sprite.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
struct PixelBuffer;
}

/// The player's photos in the data folder ("gm<file time>.jpg", PNG inside): new names, the
/// encode-and-write of a photo just taken, reading one back as a picture (through the picture
/// cache, so a photo shown in the studio and the gallery at once is decoded once), deleting, the
/// copy into the camera folder and sharing. The photo studio and the gallery keep their photos
/// through it.
///
/// Encoding and writing run on the engine's decode queue; the file is written atomically, so a
/// photo is either whole on disk or not there (a kill mid-write leaves no half file), and a
/// queued write still runs to its end when the game quits. Main loop only otherwise.
class PhotoStore final {
public:
    /// `bytes`: the PNG as written, null when the photo could not be encoded or written (logged).
    /// They live while the callback runs.
    using Saved = std::function<void(const eng::Bytes* bytes)>;
    /// What came of reading a stored photo back.
    enum class Read { Ok, NoFile, NotAPicture };

    static PhotoStore& Get();
    /// Forgets the names being written and the photo being delivered (test fixtures). Writes on
    /// the queue still land.
    static void Reset();

    /// A new photo file name "gm" + local file time + ".jpg": never the same twice, never that
    /// of a stored photo or of one being written.
    std::string NewFileName();
    /// NewFileName, kept from later NewFileName calls until the photo is saved or abandoned.
    std::string ReserveFileName();
    /// Encodes the premultiplied frame `rgba` (w x h, read back from the renderer) as an opaque
    /// PNG and writes it as the photo `name`, off the main loop; `done` on the main loop once the
    /// file is in place (or not). While `done` runs, PictureOf(*bytes) gives the picture of these
    /// very pixels without decoding them again.
    void Save(const std::string& name, std::vector<std::uint8_t> rgba, int w, int h, Saved done);
    /// Frees a name handed out by ReserveFileName that will not be saved (the capture failed).
    void Abandon(const std::string& name);
    /// The stored photo `name` as a picture; null with `why` set (`error` names the cause for
    /// the log). Delivered before returning.
    std::shared_ptr<eng::Sprite> Load(const std::string& name, Read& why, std::string& error);
    /// Encoded photo bytes to a picture: the developed photo's pixels when these are the bytes a
    /// Saved callback is receiving, else decoded now; null (logged) when they are no picture.
    std::shared_ptr<eng::Sprite> PictureOf(const eng::Bytes& bytes);
    /// Deletes the stored photo `name` (a missing file is fine). False (logged) for a name that is
    /// no safe file name.
    bool Delete(const std::string& name);
    /// Copies the stored photo `name` into `folder` (unless a copy is there already) off the main
    /// loop; `done(ok, target)` on the main loop.
    void CopyTo(const std::string& name, const std::string& folder,
                std::function<void(bool ok, const std::string& target, const std::string& error)> done);
    /// The stored photo's full path ("" for a name that is not safe, logged).
    static std::string FullPath(std::string_view name);

private:
    PhotoStore() = default;

    static inline PhotoStore* instance_ = nullptr;
    std::uint64_t lastFileTime_ = 0;
    std::vector<std::string> beingWritten_;
    /// The photo whose Saved callback is running: its name, its bytes and the opaque pixels they
    /// encode (made a picture only when asked for).
    struct Developed {
        std::string name;
        const eng::Bytes* bytes = nullptr;
        std::shared_ptr<const eng::PixelBuffer> pixels;
    };
    Developed developed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
