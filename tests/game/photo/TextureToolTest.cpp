/*
 * Drives the texture tool as a screen would, then checks what its callbacks received. A remote
 * picture goes from a local test server into the Pics folder and on to memory, and the tests cut
 * in at each stage: a second request, a new picture for the same image, a destroyed image, a
 * failure, a stall, a damaged file. Packed pictures and head icons, which answer inside the call,
 * come after, then the decode queue without workers. Remote results arrive on later frames, so
 * they are checked after Settle() or PumpUntil().
 */
#include "tests/game/photo/PhotoFixture.hpp"
#include "tests/support/RefusingPort.hpp"

#include <optional>
#include <set>

namespace {

using phototest::MakePng;
using phototest::PhotoTest;
using phototest::Str;

using phototest::kDress;
using phototest::kDressCache;
using phototest::kDressKey;

/// What one callback received.
struct Delivery {
    // Null for a preload, for an image destroyed while it waited, and for a request that a newer
    // one replaced.
    eng::Image* img = nullptr;
    // Null when the load failed.
    std::shared_ptr<eng::Sprite> sprite;
};

/// A callback that records what it got and, like every caller, shows the picture when the image
/// it is given is not null.
TextureTool::SpriteCallback Record(std::vector<Delivery>& into) {
    // The vector is held by reference, so it has to outlive the load; the tests let pending loads
    // finish before theirs goes out of scope.
    return [&into](eng::Image* img, std::shared_ptr<eng::Sprite> sprite) {
        into.push_back({img, sprite});
        // A failed load comes with an image but no sprite, and skipping it here is what leaves the
        // earlier picture in place.
        if (img && sprite) img->sprite = sprite;
    };
}

// Every test built on this starts with one 40x60 picture on its own server and with the base URL
// pointing there.
class RemoteTest : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        server_.Serve(kDressKey, Str(MakePng(40, 60, {200, 40, 90, 255})));
        Global::ResBaseUrl = server_.BaseUrl();
    }
    PictureServer server_;
};

TEST_F(RemoteTest, ARemotePictureIsFetchedOnceCachedUnderItsFlatNameAndReadFromTheCacheNextRun) {
    eng::Image* img = NewImage("layer");
    std::vector<Delivery> got;
    tool().LoadSprite(img, kDress, false, Record(got));
    EXPECT_TRUE(got.empty()) << "a remote picture arrives on a later frame";
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].img, img);
    ASSERT_TRUE(got[0].sprite);
    EXPECT_EQ(got[0].sprite->region.w, 40);
    EXPECT_EQ(got[0].sprite->region.h, 60);
    EXPECT_TRUE(got[0].sprite->texture);
    EXPECT_EQ(server_.Hits(kDressKey), 1);
    auto cached = eng::Files::Read(kDressCache);
    ASSERT_TRUE(cached);
    // The cache holds the downloaded bytes as they came, not a picture encoded again.
    EXPECT_EQ(*cached, MakePng(40, 60, {200, 40, 90, 255}));
    EXPECT_EQ(tool().GetLocalPath(), h().dataDir() + "/Pics");

    // The same run: from memory, before LoadSprite returns.
    tool().LoadSprite(img, kDress, false, Record(got));
    // No frame has been stepped since the call, so a second delivery here proves it was made
    // inside LoadSprite.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(server_.Hits(kDressKey), 1);

    // The next run, with the server gone: from the cache folder.
    eng::WebClient::Reset();  // lets go of the kept-alive connection, so the server stops at once
    server_.Stop();
    // Empties the memory cache; otherwise the picture would be answered from there and the file
    // never read.
    TextureTool::Reset();
    h().Relaunch(nullptr);
    got.clear();
    // The relaunch brings a new scene, so the first image is not used past this point.
    eng::Image* again = NewImage("layer");
    tool().LoadSprite(again, kDress, false, Record(got));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].sprite);
    EXPECT_EQ(again->sprite, got[0].sprite);
    EXPECT_EQ(tool().serverRequestCount(), 0);
    EXPECT_TRUE(scene().root().Find("MonoStubTemp")) << "the runner is recreated in the new scene";
}

TEST_F(RemoteTest, RequestsForOnePictureShareOneDownloadAndEachGetsItsOwnCallback) {
    eng::Image* a = NewImage("a");
    eng::Image* b = NewImage("b");
    std::vector<Delivery> gotA, gotB, gotPreload;
    // The request that starts the download has no image; the later ones with images must still
    // join it and be told of their own.
    tool().LoadSprite(nullptr, kDress, false, Record(gotPreload));
    tool().LoadSprite(a, kDress, false, Record(gotA));
    tool().LoadSprite(b, kDress, false, Record(gotB));
    tool().LoadSprite(nullptr, kDress, false, nullptr);
    // Counts pictures, not requests: four calls for one name make one pending load.
    EXPECT_EQ(tool().PendingLoads(), 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server_.Hits(kDressKey), 1);
    ASSERT_EQ(gotA.size(), 1u);
    ASSERT_EQ(gotB.size(), 1u);
    ASSERT_EQ(gotPreload.size(), 1u);
    EXPECT_EQ(gotA[0].img, a);
    EXPECT_EQ(gotB[0].img, b);
    EXPECT_EQ(gotPreload[0].img, nullptr);
    ASSERT_TRUE(gotA[0].sprite && gotB[0].sprite);
    // Two sprite objects share one texture, so replacing or changing one layer's sprite does not
    // alter the other's.
    EXPECT_NE(gotA[0].sprite, gotB[0].sprite) << "each delivery owns its sprite";
    EXPECT_EQ(gotA[0].sprite->texture, gotB[0].sprite->texture) << "decoded once";
    EXPECT_EQ(tool().cachedTextureCount(), 1u);
}

TEST_F(RemoteTest, APictureThatArrivesAfterItsImageWasGivenAnotherIsNotShown) {
    const std::string slow = "DressUp/Dress/slow";
    const std::string fast = "DressUp/Dress/fast";
    server_.Serve(slow + ".png", Str(MakePng(10, 10, {255, 0, 0, 255})));
    server_.Serve(fast + ".png", Str(MakePng(20, 20, {0, 0, 255, 255})));
    struct Case {
        const char* name;
        std::function<void(eng::Image*, std::vector<Delivery>&)> next;  // what the player did next
        // Above 0 it is the width in pixels, 0 means no picture at all, and -1 means the packed
        // item, which is recognised by its name instead.
        int expectedWidth;                                             // of the picture shown at the end
    };
    const Case cases[] = {
        {"then a packed item", [&](eng::Image* img, auto& got) { tool().LoadSprite(img, "Head/head_1000", true, Record(got)); },
         -1},
        {"then a faster remote item",
         [&](eng::Image* img, auto& got) {
             tool().LoadSprite(img, fast, false, Record(got));
             // The fast picture must land while the slow one is still held; otherwise the two
             // could arrive in either order and the case would prove nothing.
             ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
         },
         20},
        {"then the layer was emptied", [&](eng::Image* img, auto&) { tool().DropPendingFor(img); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slow picture is kept in memory and on disk even when superseded, so both are emptied
        // for each case; otherwise the next case would not reach the held download.
        TextureTool::Reset();
        for (const auto& file : eng::Files::List("Pics")) eng::Files::Delete("Pics/" + file);
        eng::Image* img = NewImage(c.name);
        std::vector<Delivery> slowGot, nextGot;
        // Held before the request is made, so the answer cannot slip in before the next action.
        server_.Hold(slow + ".png");
        tool().LoadSprite(img, slow, false, Record(slowGot));
        EXPECT_NE(tool().PendingRequestFor(img), 0u);
        c.next(img, nextGot);
        // By now the next action has taken full effect in all three cases, so this is the final
        // picture and the late arrival must not change it.
        auto shownBefore = img->sprite;
        server_.Release(slow + ".png");
        ASSERT_TRUE(Settle());
        ASSERT_EQ(slowGot.size(), 1u) << "a superseded request still completes";
        // The null image is how the tool tells the callback not to show the picture.
        EXPECT_EQ(slowGot[0].img, nullptr);
        EXPECT_TRUE(slowGot[0].sprite) << "and its picture is cached for later";
        EXPECT_EQ(img->sprite, shownBefore);
        if (c.expectedWidth > 0) {
            ASSERT_TRUE(img->sprite);
            EXPECT_EQ(img->sprite->region.w, c.expectedWidth);
        } else if (c.expectedWidth == 0) {
            EXPECT_FALSE(img->sprite);
        } else {
            ASSERT_TRUE(img->sprite);
            EXPECT_EQ(img->sprite->name, "Head/head_1000");
        }
        EXPECT_EQ(tool().PendingRequestFor(img), 0u);
    }
}

TEST_F(RemoteTest, AnImageDestroyedBeforeItsPictureArrivesIsNotTouched) {
    eng::Image* img = NewImage("gone");
    std::vector<Delivery> got;
    tool().LoadSprite(img, kDress, false, Record(got));
    // Destroyed while the download is under way; the callback still runs once, with null in place
    // of the dead pointer.
    eng::Node::Destroy(&img->node());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].img, nullptr);
}

TEST_F(RemoteTest, FailedLoadsDeliverNoPictureWithALogLineAndKeepThePreviousOne) {
    RefusingPort refusing;
    ASSERT_TRUE(refusing.ok());
    const std::string refused = refusing.Url("/res/");
    // The download itself succeeds, so this case fails at decoding and not at the request.
    server_.Serve("DressUp/Dress/broken.png", "definitely not a PNG");
    struct Case {
        const char* name;
        std::string filename;
        bool islocal;
        std::string baseUrl;  // "" keeps the server
        const char* log;
    };
    const Case cases[] = {
        {"missing on the server", "DressUp/Dress/none", false, "", "HTTP 404"},
        {"bytes that do not decode", "DressUp/Dress/broken", false, "", "无法解码"},
        {"server unreachable", kDress, false, refused, "图片下载失败"},
        {"a name that climbs out", "../../secret", false, "", "图片名不合法"},
        {"a missing packed picture", "Doll/Nothing/none_0", true, "", "图片不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with no textures in memory, so the count of 0 at the end speaks for
        // this case alone.
        TextureTool::Reset();
        Global::ResBaseUrl = c.baseUrl.empty() ? server_.BaseUrl() : c.baseUrl;
        eng::Image* img = NewImage(c.name);
        // Loaded past the tool, so the previous picture does not add to the tool's own texture
        // count.
        auto previous = eng::Resources::LoadSprite("Head/head_1000");
        img->sprite = previous;
        std::vector<Delivery> got;
        eng::LogCapture log;
        tool().LoadSprite(img, c.filename, c.islocal, Record(got));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(got.size(), 1u);
        // Unlike a superseded request, a failed one still names its image; the missing sprite is
        // the sign of failure.
        EXPECT_EQ(got[0].img, img);
        EXPECT_FALSE(got[0].sprite);
        EXPECT_EQ(img->sprite, previous);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.log));
        EXPECT_EQ(tool().cachedTextureCount(), 0u);
    }
    EXPECT_TRUE(eng::Files::List("Pics").empty()) << "nothing that failed is cached";
}

TEST_F(RemoteTest, AStalledDownloadTimesOutAndTheLayerKeepsItsPicture) {
    double now = 0;
    // Time for the web client moves only when the test changes `now`, so the timeout is reached
    // without a real wait.
    eng::WebClient::SetClock([&] { return now; });
    server_.Hold(kDressKey);
    eng::Image* img = NewImage("layer");
    std::vector<Delivery> got;
    eng::LogCapture log;
    tool().LoadSprite(img, kDress, false, Record(got));
    // The request must have reached the server while the clock reads 0, so that 19.9 falls just
    // inside the limit of 20 seconds and 20.0 exactly on it.
    ASSERT_TRUE(PumpUntil([&] { return server_.Hits(kDressKey) == 1; }));
    now = 19.9;
    h().Step();
    EXPECT_TRUE(got.empty());
    now = 20.0;
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].sprite);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "timed out"));
    server_.Release(kDressKey);
}

TEST_F(RemoteTest, ADamagedCacheFileIsFetchedAgainAndReplaced) {
    // Planted before the first request, so the tool finds the file, fails to decode it and turns
    // to the server.
    ASSERT_TRUE(eng::Files::WriteText(kDressCache, "torn"));
    eng::Image* img = NewImage("layer");
    std::vector<Delivery> got;
    eng::LogCapture log;
    tool().LoadSprite(img, kDress, false, Record(got));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].sprite);
    EXPECT_EQ(server_.Hits(kDressKey), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "缓存图片损坏"));
    EXPECT_EQ(eng::Files::Read(kDressCache), MakePng(40, 60, {200, 40, 90, 255}));
}

// Built on the plain fixture because RemoteTest would replace the default base URL under test.
TEST_F(PhotoTest, TheDefaultBaseUrlServesTheBakedRemoteFolder) {
    // Any picture the baker put into the remote folder will do.
    std::string name;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(eng::Resources::Root() + "/remote"))
        if (entry.path().extension() == ".png") {
            // LoadSprite takes names relative to the folder and without the extension, which the
            // tool adds itself.
            name = std::filesystem::relative(entry.path(), eng::Resources::Root() + "/remote").replace_extension("").string();
            break;
        }
    if (name.empty()) GTEST_SKIP() << "no remote pictures baked yet";
    std::vector<Delivery> got;
    tool().LoadSprite(NewImage("layer"), name, false, Record(got));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].sprite);
    if (const auto* info = eng::Resources::FindSpriteInfo(name)) {
        EXPECT_EQ(got[0].sprite->offset.x, info->x) << "the baked trim offset keeps the layer aligned";
        EXPECT_EQ(got[0].sprite->canvas.y, info->ch);
    }
    EXPECT_TRUE(eng::Files::Exists("Pics/" + TextureTool::ReplacePathString(name + ".png")));
}

TEST_F(PhotoTest, PreloadedPackedPicturesAreDeliveredFromMemory) {
    // The last name does not exist: it must cost one log line without keeping the completion
    // callback from running.
    const std::vector<std::string> names = {"Head/head_1000", "Head/head_1001", "Common/close", "Doll/Nothing/none_0"};
    bool done = false;
    eng::LogCapture log;
    tool().PreloadLocal(names, [&] { done = true; });
    tool().PreloadLocal({"Head/head_1000"}, nullptr);  // already on its way: not decoded twice
    EXPECT_FALSE(done);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Doll/Nothing/none_0"));
    std::vector<Delivery> got;
    tool().LoadSprite(NewImage("head"), "Head/head_1001", true, Record(got));
    // Checked without stepping a frame, since a packed picture is delivered inside the call.
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].sprite && got[0].sprite->texture);
    EXPECT_EQ(got[0].sprite->canvas, eng::Resources::LoadSprite("Head/head_1001")->canvas);
    bool again = false;
    tool().PreloadLocal({"Head/head_1000"}, [&] { again = true; });
    EXPECT_TRUE(again) << "nothing left to decode: done at once";
}

TEST_F(PhotoTest, HeadIcons) {
    std::set<int> drawn;
    // With 18 even choices, 400 draws miss a given id about once in 8 billion runs, so both ends
    // of the range can be expected to turn up.
    for (int i = 0; i < 400; ++i) drawn.insert(TextureTool::GetRandomHeadIconID());
    EXPECT_EQ(*drawn.begin(), 1000);
    EXPECT_EQ(*drawn.rbegin(), 1017);
    eng::Image* img = NewImage("head");
    std::shared_ptr<eng::Sprite> sprite;
    // One past the highest random id: it is never drawn, yet it can be loaded when asked for by
    // number.
    tool().LoadHeadIcon(img, 1018, [&](eng::Image*, std::shared_ptr<eng::Sprite> s) { sprite = s; });
    EXPECT_TRUE(sprite);
    eng::LogCapture log;
    bool called = false;
    tool().LoadHeadIcon(img, 4242, [&](eng::Image* i, std::shared_ptr<eng::Sprite> s) {
        called = true;
        EXPECT_EQ(i, img);
        EXPECT_FALSE(s);
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Head/head_4242"));
    // Starts outside the valid range, so the checks below also fail if the callback never runs.
    int id = -1;
    tool().LoadRandomHeadIcon(img, [&](eng::Image*, std::shared_ptr<eng::Sprite> s, std::int32_t iconID) {
        id = iconID;
        EXPECT_TRUE(s);
    });
    EXPECT_GE(id, 1000);
    EXPECT_LE(id, 1017);
}

}  // namespace

namespace {

TEST_F(PhotoTest, WithoutWorkerThreadsTheQueueRunsItsJobsOnTheMainLoop) {
    // Reads the worker count before it is set to 0 and puts it back even when an ASSERT leaves the
    // test early, so later tests keep their workers.
    struct Restore {
        int workers = eng::DecodeQueue::WorkerCount();
        ~Restore() { eng::DecodeQueue::SetWorkerCount(workers); }
    } restore;
    eng::DecodeQueue::SetWorkerCount(0);
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> order;
    // The jobs run after the loop has ended, so `i` is captured by value; by reference the done
    // labels would read a dead variable.
    for (int i = 0; i < 3; ++i)
        eng::DecodeQueue::Run([&, i] { order.push_back(std::this_thread::get_id() == main ? "work" : "elsewhere"); },
                              [&, i] { order.push_back(fmt::format("done{}", i)); });
    EXPECT_TRUE(order.empty()) << "nothing runs inside the call that submits";
    h().Step();
    // One frame runs all the waiting work first and then the completions in the order submitted,
    // so done0 comes after the third job and not after its own.
    EXPECT_EQ(order, (std::vector<std::string>{"work", "work", "work", "done0", "done1", "done2"}));

    // And a picture still comes in through the same road.
    std::vector<Delivery> got;
    tool().PreloadLocal({"Head/head_1002"}, nullptr);
    // Without workers a single frame both decodes the picture and completes it, so the next
    // request finds it in memory.
    h().Step();
    tool().LoadSprite(NewImage("head"), "Head/head_1002", true, Record(got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].sprite);
    EXPECT_EQ(eng::DecodeQueue::Pending(), 0);
}

}  // namespace
