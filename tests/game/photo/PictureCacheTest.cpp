#include "game/photo/LoadImageMgr.hpp"
#include "game/photo/PhotoStore.hpp"
#include "game/photo/PictureCache.hpp"
#include "tests/game/photo/PhotoFixture.hpp"

#include <filesystem>
#include <optional>

namespace {

using namespace phototest;

class PictureRoadsTest : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        server_.Serve(kDressKey, Str(MakePng(40, 60, {200, 40, 90, 255})));
        Global::ResBaseUrl = server_.BaseUrl();
    }
    /// A photo of a pink screen taken and stored as the studio does; `shown` gets the developed
    /// picture the studio would show, made while the photo's callback runs.
    std::string TakePhoto(std::shared_ptr<eng::Sprite>& shown) {
        eng::Node* bg = scene().CreateNode("bg");
        bg->rect.Stretch();
        bg->AddComponent<eng::Image>()->color = eng::Color::Bytes(240, 120, 180);
        std::optional<std::string> path;
        tool().ScreenshotStart([&](const std::string& p, const eng::Bytes* bytes) {
            path = p;
            if (bytes) shown = PhotoStore::Get().PictureOf(*bytes);
        });
        EXPECT_TRUE(PumpUntil([&] { return path.has_value(); }));
        return path.value_or("");
    }
    PictureServer server_;
};

TEST_F(PictureRoadsTest, APictureAskedForByTwoRoadsAtOnceIsLoadedOnceAndBothGetIt) {
    // The catalogue's road and the small loader's road ask for one remote picture in one frame.
    eng::Image* layer = NewImage("layer");
    eng::Image* panel = NewImage("panel");
    std::shared_ptr<eng::Sprite> fromTool, fromLoader;
    eng::Image* toolImage = nullptr;
    eng::Image* loaderImage = nullptr;
    tool().LoadSprite(layer, kDress, false, [&](eng::Image* img, std::shared_ptr<eng::Sprite> s) {
        toolImage = img;
        fromTool = s;
        if (img && s) img->sprite = s;
    });
    LoadImageMgr::instance().LoadImage(panel, kDressKey, [&](eng::Image* img, std::shared_ptr<eng::Sprite> s) {
        loaderImage = img;
        fromLoader = s;
    });
    EXPECT_EQ(PictureCache::Get().PendingRemote(), 1) << "the second request joined the first";
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(fromTool && fromLoader);
    EXPECT_EQ(toolImage, layer);
    EXPECT_EQ(loaderImage, panel);
    EXPECT_EQ(server_.Hits(kDressKey), 1);
    EXPECT_EQ(fromTool->texture, fromLoader->texture) << "decoded once";
    EXPECT_EQ(fromTool->size, fromLoader->size) << "one picture, one geometry";
    EXPECT_EQ(eng::Files::Read(kDressCache), MakePng(40, 60, {200, 40, 90, 255}));
    EXPECT_EQ(PictureCache::Get().RemoteCount(), 1u);

    // Later, either road finds it in memory.
    std::shared_ptr<eng::Sprite> again;
    LoadImageMgr::instance().LoadImage(nullptr, kDressKey, [&](eng::Image*, std::shared_ptr<eng::Sprite> s) { again = s; });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texture, fromTool->texture);
    EXPECT_EQ(server_.Hits(kDressKey), 1);

    // A picture the server does not have, asked for by both at once: one request, one line; the
    // texture tool's caller hears of it with no picture, the small loader's calls nothing.
    const std::string missing = "DressUp/Dress/none_9_9_9";
    int toolCalls = 0, loaderCalls = 0;
    eng::LogCapture log;
    tool().LoadSprite(layer, missing, false, [&](eng::Image*, std::shared_ptr<eng::Sprite> s) {
        ++toolCalls;
        EXPECT_FALSE(s);
    });
    LoadImageMgr::instance().LoadImage(panel, missing + ".png", [&](eng::Image*, std::shared_ptr<eng::Sprite>) { ++loaderCalls; });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(toolCalls, 1);
    EXPECT_EQ(loaderCalls, 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_EQ(server_.Hits(missing + ".png"), 1);
    EXPECT_EQ(layer->sprite, fromTool) << "the layer keeps what it showed";
    EXPECT_FALSE(eng::Files::Exists(PictureCache::CacheFileOf(missing + ".png")));
}

TEST_F(PictureRoadsTest, ADevelopedPhotoIsTheGallerysPictureUntilNothingShowsIt) {
    std::shared_ptr<eng::Sprite> developed;
    const std::string path = TakePhoto(developed);
    ASSERT_TRUE(developed);
    auto openInGallery = [&] {
        std::shared_ptr<eng::Sprite> got;
        tool().LoadLocalImage(nullptr, path, [&](eng::Image*, std::shared_ptr<eng::Sprite> s, const std::string&) { got = s; });
        return got;
    };
    auto inGallery = openInGallery();
    ASSERT_TRUE(inGallery);
    EXPECT_EQ(inGallery->texture, developed->texture) << "the studio's photo is not decoded again";

    // Once neither shows it, it is not kept: the next look reads the file.
    developed.reset();
    inGallery.reset();
    auto reread = openInGallery();
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->region.w, 1080);

    // A deleted photo is gone from the cache as well as from the disk.
    // (While the gallery still shows it.)
    tool().DeleteLocalFile(path, nullptr);
    eng::LogCapture log;
    std::string message;
    tool().LoadLocalImage(nullptr, path, [&](eng::Image*, std::shared_ptr<eng::Sprite> s, const std::string& m) {
        EXPECT_FALSE(s);
        message = m;
    });
    EXPECT_TRUE(message.starts_with(TextureTool::kNoPhotoFile)) << message;
}

TEST_F(PictureRoadsTest, APhotoBeingWrittenLandsWholeWhenTheQueueIsDroppedAndAFailedWriteSaysSo) {
    // Without workers the write waits for the next frame; a reset (the game quitting) comes first.
    eng::DecodeQueue::SetWorkerCount(0);
    const std::string name = PhotoStore::Get().ReserveFileName();
    std::vector<std::uint8_t> rgba(size_t(4) * 3 * 4, 255);
    bool called = false;
    PhotoStore::Get().Save(name, rgba, 4, 3, [&](const eng::Bytes*) { called = true; });
    EXPECT_FALSE(eng::Files::Exists(name));
    eng::DecodeQueue::Reset();
    EXPECT_FALSE(called) << "nobody is left to hear of it";
    auto bytes = eng::Files::Read(name);
    ASSERT_TRUE(bytes);
    std::string error;
    PhotoStore::Read why = PhotoStore::Read::NoFile;
    auto sprite = PhotoStore::Get().Load(name, why, error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->region.w, 4);
    EXPECT_EQ(sprite->region.h, 3);
    eng::DecodeQueue::SetWorkerCount(2);

    // A photo that cannot be written (a folder stands where its file would go) answers no bytes,
    // with one line, and leaves nothing behind.
    const std::string blocked = PhotoStore::Get().ReserveFileName();
    ASSERT_TRUE(eng::Files::MakeFolders(eng::Files::PathOf(blocked)));
    eng::LogCapture log;
    std::optional<const eng::Bytes*> answer;
    PhotoStore::Get().Save(blocked, rgba, 4, 3, [&](const eng::Bytes* b) { answer = b; });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "照片保存失败 " + blocked));
    EXPECT_TRUE(std::filesystem::is_directory(eng::Files::PathOf(blocked)));
    EXPECT_NE(PhotoStore::Get().NewFileName(), blocked);
}

}  // namespace
