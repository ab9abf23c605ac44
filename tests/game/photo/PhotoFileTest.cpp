/*
 * Takes screenshots through the photo tool and follows the files through storing, showing, copying
 * to the camera folder, sharing and deleting. A photo is known by its full camera-folder path,
 * while GetSavePath turns that path into the name under which the bytes lie in the game's own data
 * folder. Capturing and copying finish later, so the tests pump frames until the callback has run;
 * loading, sharing and deleting answer before the call returns. The wall clock is fixed, which
 * makes the file names predictable. The last two tests need no stored photo and use the plain
 * photo fixture.
 */
#include "tests/game/photo/PhotoFixture.hpp"

#include <optional>

namespace {

using phototest::MakePng;
using phototest::PhotoTest;

/// 2023-11-14 22:13:20.123 UTC, one hour ahead locally, as the 100-ns count since 1601.
constexpr std::int64_t kMillis = 1700000000123;
// A millisecond holds 10,000 units of 100 ns and the last term moves the start from 1970 to 1601.
// The sum is 1700003600123 * 10000 + 116444736000000000 = 133444772001230000, the number expected
// in the file name.
constexpr std::uint64_t kFileTime = (1700000000123ULL + 3600000ULL) * 10000ULL + 116444736000000000ULL;

// What one screenshot callback delivered. The callback writes here through a reference, so a Shot
// must outlive the capture it was passed to.
struct Shot {
    std::string path;
    // Stays empty when the callback passes a null pointer, which keeps "no bytes" apart from "zero
    // bytes".
    std::optional<eng::Bytes> bytes;
    bool called = false;
    bool fileThereWhenCalled = false;
};

class PhotoFileTest : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        // The second argument is the local offset in seconds, the same hour that kFileTime adds as
        // 3600000 ms.
        eng::WallClock::SetFixed(kMillis, 3600);
    }
    void Take(Shot& shot) {
        tool().ScreenshotStart([&shot](const std::string& path, const eng::Bytes* bytes) {
            shot.called = true;
            shot.path = path;
            // Copies the bytes, so later checks do not rely on the pointer after the callback has
            // returned.
            if (bytes) shot.bytes = *bytes;
            // Sampled inside the callback, because a check made afterwards could not tell whether
            // the file was there in time.
            shot.fileThereWhenCalled = eng::Files::Exists(TextureTool::GetSavePath(path));
        });
    }
    /// A photo of a pink screen, stored the way the photo studio stores it.
    std::string StoredPhoto() {
        eng::Node* bg = scene().CreateNode("bg");
        bg->rect.Stretch();
        bg->AddComponent<eng::Image>()->color = eng::Color::Bytes(240, 120, 180);
        Shot shot;
        Take(shot);
        // The wait has to come before the return: the path is filled in by the callback, which
        // writes to this local shot.
        EXPECT_TRUE(PumpUntil([&] { return shot.called; }));
        return shot.path;
    }
};

TEST_F(PhotoFileTest, TwoPhotosInOneTickGetTwoFilesWrittenOffTheMainLoop) {
    eng::Node* bg = scene().CreateNode("bg");
    bg->rect.Stretch();
    bg->AddComponent<eng::Image>()->color = eng::Color::Bytes(240, 120, 180);
    Shot first, second;
    Take(first);
    Take(second);
    EXPECT_FALSE(first.called) << "taken at the end of the frame";
    ASSERT_TRUE(PumpUntil([&] { return first.called && second.called; }));

    const std::string camera = device_->cameraFolder;
    EXPECT_EQ(first.path, fmt::format("{}/gm{}.jpg", camera, kFileTime));
    // The clock stands still, so both photos would get the same name. The second moves on by one
    // unit of 100 ns.
    EXPECT_EQ(second.path, fmt::format("{}/gm{}.jpg", camera, kFileTime + 1));
    for (const Shot* s : {&first, &second}) {
        EXPECT_TRUE(s->fileThereWhenCalled) << "the callback comes once the file is in place";
        ASSERT_TRUE(s->bytes);
        EXPECT_EQ(eng::Files::Read(TextureTool::GetSavePath(s->path)), s->bytes);
        EXPECT_FALSE(eng::Files::ExistsAt(s->path)) << "no copy in the camera folder before a save to the device";
        // PNG data under a .jpg name, of the whole screen.
        auto sprite = tool().GetSpriteByFiLeBytes(*s->bytes);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->region.w, 1080);
        EXPECT_EQ(sprite->region.h, 1920);
        // A PNG file starts with one byte that is not text, followed by these three letters, hence
        // the range from 1 to 4.
        EXPECT_EQ(std::string(s->bytes->begin() + 1, s->bytes->begin() + 4), "PNG");
    }

    // A later run at the same clock reading must not overwrite either photo.
    TextureTool::Reset();
    // Reset clears what the tool remembers while the clock still reads the same. The numbers + 0
    // and + 1 belong to stored photos, so the next free one is + 2.
    EXPECT_EQ(tool().GetFileNameToTime(), fmt::format("gm{}.jpg", kFileTime + 2));
}

TEST_F(PhotoFileTest, AStoredPhotoIsShownCopiedToTheCameraFolderSharedAndDeleted) {
    const std::string path = StoredPhoto();
    const std::string name = TextureTool::GetSavePath(path);
    eng::Image* img = NewImage("pic");

    std::string message;
    std::shared_ptr<eng::Sprite> sprite;
    tool().LoadLocalImage(img, path, [&](eng::Image*, std::shared_ptr<eng::Sprite> s, const std::string& m) {
        sprite = s;
        message = m;
    });
    // Checked without pumping a frame, so the load callback must have run before LoadLocalImage
    // returned.
    EXPECT_TRUE(sprite);
    EXPECT_EQ(message, "正常又合适:" + path);

    bool copied = false;
    tool().DownLoadImageAndUpdate(path, [&] { copied = true; });
    ASSERT_TRUE(PumpUntil([&] { return copied; }));
    // ReadAt takes the full camera path and Read the name in the data folder; equal bytes show
    // that the copy is exact.
    EXPECT_EQ(eng::Files::ReadAt(path), eng::Files::Read(name));
    ASSERT_EQ(device_->scans.size(), 1u);
    EXPECT_EQ(device_->scans[0].first, path);

    bool shared = false;
    tool().ShareImage(path, [&] { shared = true; });
    EXPECT_TRUE(shared);
    ASSERT_EQ(device_->sharedFiles.size(), 1u);
    // The shared file is the one in the data folder, not the camera copy.
    EXPECT_EQ(device_->sharedFiles[0], h().dataDir() + "/" + name);

    std::string deleted;
    tool().DeleteLocalFile(path, [&](const std::string& p) { deleted = p; });
    EXPECT_EQ(deleted, path);
    EXPECT_FALSE(eng::Files::Exists(name));
    EXPECT_TRUE(eng::Files::ExistsAt(path)) << "the copy in the camera folder stays";
}

TEST_F(PhotoFileTest, ADeletedOrDamagedPhotoGivesItsMessageALogLineAndNoCrash) {
    const std::string path = StoredPhoto();
    const std::string name = TextureTool::GetSavePath(path);
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* prefix;
    };
    // The order matters: the first case overwrites the stored file and the second removes it,
    // leaving it missing for the rest of the test. The prefix tells the two failures apart, in the
    // callback as well as in the log.
    const Case cases[] = {
        {"damaged", [&] { eng::Files::WriteText(name, "not a picture"); }, "Sprite为空:"},
        {"deleted", [&] { eng::Files::Delete(name); }, "存储字符为空:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // A capture for each case, so a line logged for the damaged file cannot satisfy the check
        // for the deleted one.
        eng::LogCapture log;
        eng::Image* img = NewImage("pic");
        auto previous = eng::Resources::LoadSprite("Head/head_1000");
        img->sprite = previous;
        bool called = false;
        tool().LoadLocalImage(img, path, [&](eng::Image* i, std::shared_ptr<eng::Sprite> s, const std::string& m) {
            called = true;
            EXPECT_EQ(i, img);
            EXPECT_FALSE(s);
            EXPECT_EQ(m, c.prefix + path);
        });
        EXPECT_TRUE(called);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.prefix));
    }

    // Deleted: saving to the device tells the player nothing was saved, sharing shares nothing,
    // deleting again is fine.
    eng::LogCapture log;
    bool copied = false, shared = false;
    std::string deleted;
    tool().DownLoadImageAndUpdate(path, [&] { copied = true; });
    // The callback runs even when nothing was copied, so it signals only the end of the attempt.
    // The empty scan list and the absent camera file below show that the save failed.
    ASSERT_TRUE(PumpUntil([&] { return copied; }));
    tool().ShareImage(path, [&] { shared = true; });
    tool().DeleteLocalFile(path, [&](const std::string& p) { deleted = p; });
    EXPECT_TRUE(shared);
    EXPECT_EQ(deleted, path);
    EXPECT_TRUE(device_->scans.empty());
    EXPECT_TRUE(device_->sharedFiles.empty());
    EXPECT_FALSE(eng::Files::ExistsAt(path));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "照片无法保存到相册"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "无法分享"));
}

TEST_F(PhotoFileTest, AStoredPathNamingAnotherFolderOnlyReachesTheCameraFolder) {
    const std::string path = StoredPhoto();
    const std::string name = TextureTool::GetSavePath(path);
    // Same file name, other folder. Only the name may count, so the copy must land in the camera
    // folder and nothing at this path.
    const std::string elsewhere = h().dataDir() + "-camera/elsewhere/" + name;
    bool copied = false;
    tool().DownLoadImageAndUpdate(elsewhere, [&] { copied = true; });
    ASSERT_TRUE(PumpUntil([&] { return copied; }));
    EXPECT_TRUE(eng::Files::ExistsAt(device_->cameraFolder + "/" + name));
    EXPECT_FALSE(eng::Files::ExistsAt(elsewhere));

    // Without a camera folder nothing is written anywhere and the player is not told it was saved.
    TextureTool::Reset();
    device_->cameraFolder.clear();
    eng::LogCapture log;
    copied = false;
    tool().DownLoadImageAndUpdate("/" + name, [&] { copied = true; });
    // With no camera folder the callback comes before the call returns, so no pumping is needed.
    EXPECT_TRUE(copied);
    // The one scan is from the first copy; the second attempt adds none.
    EXPECT_EQ(device_->scans.size(), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "照片无法保存到相册"));
}

TEST_F(PhotoTest, PhotoScaling) {
    struct Case {
        float width;
        float scale;
    };
    // Widths of 1070 and 1080 keep scale 1. The narrower ones are stretched to 1080 and then
    // reduced by 0.64: 540 gives 2 * 0.64 = 1.28, and 1069 gives about 0.647. The height is the
    // same in each case.
    const Case cases[] = {{1080, 1.f}, {1070, 1.f}, {540, 1.28f}, {1069, 1080.f / 1069.f * 0.64f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        eng::Image* img = NewImage("pic");
        img->node().rect.sizeDelta = {c.width, 900};
        tool().SetPhotoNewScale(img);
        EXPECT_FLOAT_EQ(img->node().rect.localScale.x, c.scale);
        EXPECT_FLOAT_EQ(img->node().rect.localScale.y, c.scale);
    }
}

TEST_F(PhotoTest, BytesThatAreNoPictureGiveNoSprite) {
    eng::LogCapture log;
    EXPECT_FALSE(tool().GetSpriteByFiLeBytes(eng::Bytes{}));
    EXPECT_FALSE(tool().GetSpriteByFiLeBytes(eng::Bytes{'x', 'y'}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "无法解码"));
    // A real 30 by 20 picture must still decode, which shows that the refusals above come from the
    // bytes and not from the decoder turning everything away.
    auto sprite = tool().GetSpriteByFiLeBytes(MakePng(30, 20, {1, 2, 3, 255}));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->canvas, (eng::Vec2{30, 20}));
}

}  // namespace
