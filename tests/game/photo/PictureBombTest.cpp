/*
 * Hands the picture tool PNG data that declares far more pixels than it carries and checks that
 * the tool turns it down before decoding. The same table of sizes goes in by three routes: a
 * download, a file already in the cache folder and a photo from the device. A refusal is judged
 * from the log lines, the engine's peak decode counter and what is left in memory and on disk. The
 * decode counter and the log capture start afresh in each table pass, so they must be set up
 * before the load they measure.
 */
#include "tests/game/photo/PhotoFixture.hpp"
#include "tests/support/CraftedPictures.hpp"

#include <sys/resource.h>

namespace {

using phototest::MakePng;
using phototest::PhotoTest;
using phototest::Str;

constexpr const char* kBomb = "DressUp/Dress/bomb";
constexpr const char* kBombKey = "DressUp/Dress/bomb.png";
constexpr const char* kBombCache = "Pics/DressUp-Dress-bomb.png";
/// Far below what any of these pictures would need decoded (the smallest, 16385 x 1, needs 64 KB
/// a row but a 1 x 16385 one the same; the large ones gigabytes), far above anything else here.
constexpr std::uint64_t kPeakBound = 1u << 20;

// Sizes on different sides of the limits. At four bytes a pixel 23200 x 23200 comes to 2152960000
// bytes, just over what a signed 32-bit integer holds, and 30000 x 30000 to 3.6 billion. 4097 x 16
// is small in memory and is refused as a remote picture, yet it does not break the size rule for
// photos.
struct Declared {
    unsigned w, h;
} const kBombs[] = {{16385, 1}, {1, 16385}, {23200, 23200}, {30000, 30000}, {4097, 16}};

eng::Bytes AsBytes(const std::string& s) { return eng::Bytes(s.begin(), s.end()); }

/// The process's peak resident size so far, in bytes (it only grows).
std::uint64_t PeakResident() {
    // Zeroed first, so a failed call reads as a peak of 0.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. The cast comes before the multiplication so that the
    // product is computed in 64 bits.
    return std::uint64_t(usage.ru_maxrss) * 1024;
}
/// What the process's peak may grow by while the pictures are refused: nowhere near a decode.
constexpr std::uint64_t kResidentGrowthBound = 256ull << 20;

// Counts log lines, not occurrences: a line holding the text twice adds one.
int LinesWith(const eng::LogCapture& log, const char* text) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.message.find(text) != std::string::npos) ++n;
    return n;
}

class PictureBombTest : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        Global::ResBaseUrl = server_.BaseUrl();
        // Taken last, so the memory used by starting the game and the scene is not charged to the
        // pictures.
        residentAtStart_ = PeakResident();
    }
    void TearDown() override {
        // Covers the whole test, with all its table passes. The peak cannot fall, so the unsigned
        // subtraction does not wrap.
        EXPECT_LT(PeakResident() - residentAtStart_, kResidentGrowthBound);
        PhotoTest::TearDown();
    }
    std::uint64_t residentAtStart_ = 0;
    /// One remote LoadSprite to the end; what it delivered.
    std::shared_ptr<eng::Sprite> Load(eng::Image* img) {
        // The callback writes to these locals by reference, so the load has to settle before the
        // function returns. It does not assign the sprite to the image, which lets a test see
        // whether the tool itself touched it.
        std::shared_ptr<eng::Sprite> got;
        bool called = false;
        tool().LoadSprite(img, kBomb, false, [&](eng::Image*, std::shared_ptr<eng::Sprite> s) {
            called = true;
            got = s;
        });
        EXPECT_TRUE(Settle());
        // Tells a refusal, delivered as a null sprite, from a callback that never ran.
        EXPECT_TRUE(called);
        return got;
    }
    PictureServer server_;
};

TEST_F(PictureBombTest, AServedPictureDeclaringTooManyPixelsIsRefusedAndNeverCached) {
    for (const auto& d : kBombs) {
        SCOPED_TRACE(testing::Message() << d.w << " x " << d.h);
        TextureTool::Reset();
        server_.Serve(kBombKey, crafted::PngDeclaring(d.w, d.h));
        // The server outlives the table passes, so hits are compared with the count at this point.
        const int hitsBefore = server_.Hits(kBombKey);
        eng::Image* img = NewImage("layer");
        auto previous = eng::Resources::LoadSprite("Head/head_1000");
        img->sprite = previous;
        eng::ResetPeakDecodeBytes();
        eng::LogCapture log;
        EXPECT_FALSE(Load(img));
        EXPECT_EQ(img->sprite, previous);
        EXPECT_EQ(LinesWith(log, "larger than allowed"), 1);
        // The size line is the one error: the refusal does not set off a second report further on.
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
        EXPECT_LT(eng::PeakDecodeBytes(), kPeakBound);
        EXPECT_FALSE(eng::Files::Exists(kBombCache)) << "not in the cache folder";
        EXPECT_EQ(tool().cachedTextureCount(), 0u) << "not in memory";
        EXPECT_FALSE(Load(img));
        EXPECT_EQ(server_.Hits(kBombKey), hitsBefore + 2) << "asked again, as nothing was kept";
    }
}

TEST_F(PictureBombTest, ACachedPictureDeclaringTooManyPixelsIsDeletedAndFetchedAgain) {
    for (const auto& d : kBombs) {
        SCOPED_TRACE(testing::Message() << d.w << " x " << d.h);
        TextureTool::Reset();
        // Planted before the load, because the tool looks in the cache folder before it asks the
        // server.
        ASSERT_TRUE(eng::Files::Write(kBombCache, AsBytes(crafted::PngDeclaring(d.w, d.h))));
        server_.Serve(kBombKey, Str(MakePng(8, 8, {1, 2, 3, 255})));
        eng::ResetPeakDecodeBytes();
        eng::LogCapture log;
        auto sprite = Load(NewImage("layer"));
        // This line belongs to the cache file; the 8 x 8 download adds none.
        EXPECT_EQ(LinesWith(log, "larger than allowed"), 1);
        EXPECT_LT(eng::PeakDecodeBytes(), kPeakBound);
        ASSERT_TRUE(sprite) << "the server's good copy replaces it";
        EXPECT_EQ(sprite->region.w, 8);
        EXPECT_EQ(eng::Files::Read(kBombCache), MakePng(8, 8, {1, 2, 3, 255}));
    }
    // With nothing good on the server, the refused cache file is still gone.
    TextureTool::Reset();
    server_.Serve(kBombKey, crafted::PngDeclaring(30000, 30000));
    ASSERT_TRUE(eng::Files::Write(kBombCache, AsBytes(crafted::PngDeclaring(30000, 30000))));
    eng::LogCapture log;
    EXPECT_FALSE(Load(NewImage("layer")));
    EXPECT_FALSE(eng::Files::Exists(kBombCache));
    EXPECT_EQ(LinesWith(log, "larger than allowed"), 2) << "one for the cache file, one for the download";
}

TEST_F(PictureBombTest, APhotoFileDeclaringTooManyPixelsGivesNoPictureAndOneLine) {
    for (const auto& d : kBombs) {
        SCOPED_TRACE(testing::Message() << d.w << " x " << d.h);
        const std::string name = "gm1.jpg";
        ASSERT_TRUE(eng::Files::Write(name, AsBytes(crafted::PngDeclaring(d.w, d.h))));
        eng::ResetPeakDecodeBytes();
        eng::LogCapture log;
        std::string message;
        std::shared_ptr<eng::Sprite> got;
        tool().LoadLocalImage(nullptr, "/DCIM/Game/" + name,
                              [&](eng::Image*, std::shared_ptr<eng::Sprite> s, const std::string& m) {
                                  got = s;
                                  message = m;
                              });
        // No frames are pumped here: a device photo is answered before LoadLocalImage returns.
        EXPECT_FALSE(got);
        // Searching backwards from position 0 is a starts-with test; the rest of the message is
        // free.
        EXPECT_EQ(message.rfind("Sprite为空:", 0), 0u) << message;
        EXPECT_EQ(log.Lines().size(), 1u);
        // 16385 x 1 exceeds 16384 on one side and gives the size line. 4097 x 16 passes that rule
        // and fails for another reason, so its single log line has a different text.
        EXPECT_EQ(LinesWith(log, "larger than allowed"), (d.w > 16384 || d.h > 16384) ? 1 : 0)
            << "a photo may be larger than a remote picture";
        EXPECT_LT(eng::PeakDecodeBytes(), kPeakBound);
    }
}

}  // namespace
