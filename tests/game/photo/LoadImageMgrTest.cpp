// The remote picture loader against a picture server on 127.0.0.1: memory, the cache file, the
// server, and every way a load can fail or be refused; the helper and the test panel on top of it.
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "game/GameBoot.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/photo/LoadImageHelper.hpp"
#include "game/photo/LoadImageMgr.hpp"
#include "game/photo/LoadImageTest.hpp"
#include "tests/game/photo/PhotoFixture.hpp"
#include "tests/support/RefusingPort.hpp"

namespace {

using phototest::MakePng;
using phototest::PhotoTest;
using phototest::Str;

constexpr const char* kName = "DressUp/Dress/dress_1_1_1.png";
// The server name becomes one flat file name, each slash turned into a dash, so pictures with the
// same last part in different folders keep separate files.
constexpr const char* kCache = "Pics/DressUp-Dress-dress_1_1_1.png";

// What one load answered. The count tells no answer from one, and one from an unwanted second.
struct Got {
    int calls = 0;
    eng::Image* img = nullptr;
    std::shared_ptr<eng::Sprite> sprite;
};

// The callback keeps a reference to got, so got has to outlive the load; the tests let the load
// settle before it leaves scope.
LoadImageMgr::LoadEnd Record(Got& got) {
    return [&got](eng::Image* img, std::shared_ptr<eng::Sprite> s) {
        ++got.calls;
        got.img = img;
        got.sprite = std::move(s);
    };
}

class LoadImageMgrTest : public PhotoTest {
protected:
    // The base set-up comes first because it starts the game process and the scene; the picture
    // and the base URL are then in place for each test.
    void SetUp() override {
        PhotoTest::SetUp();
        server_.Serve(kName, Str(MakePng(30, 50, {20, 160, 90, 255})));
        Global::ResBaseUrl = server_.BaseUrl();
    }
    LoadImageMgr& mgr() { return LoadImageMgr::instance(); }
    PictureServer server_;
};

// The server's hit count proves the source: it reaches 1 on the first load and must still be 1
// after the memory load and the file load.
TEST_F(LoadImageMgrTest, AServedPictureComesFromTheServerThenMemoryThenTheCacheFileNextRun) {
    eng::Image* img = NewImage("target");
    Got remote;
    mgr().LoadImage(img, kName, Record(remote));
    EXPECT_EQ(remote.calls, 0) << "a remote picture arrives on a later frame";
    ASSERT_TRUE(Settle());
    ASSERT_EQ(remote.calls, 1);
    EXPECT_EQ(remote.img, img);
    ASSERT_TRUE(remote.sprite);
    EXPECT_EQ(remote.sprite->region.w, 30);
    EXPECT_EQ(server_.Hits(kName), 1);
    // One cache folder for both loaders, one spelling.
    EXPECT_EQ(mgr().GetLocalPath(), tool().GetLocalPath());
    EXPECT_EQ(eng::Files::Read(kCache), MakePng(30, 50, {20, 160, 90, 255}));

    Got memory;
    mgr().LoadImage(img, kName, Record(memory));
    EXPECT_EQ(memory.calls, 1) << "from memory, before LoadImage returns";
    // The same texture pointer shows that the second answer shares the picture already decoded.
    EXPECT_EQ(memory.sprite->texture, remote.sprite->texture);

    // Reset empties memory but leaves the cache file, which is the state a new run starts in.
    LoadImageMgr::Reset();
    Got file;
    mgr().LoadImage(img, kName, Record(file));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(file.calls, 1);
    EXPECT_TRUE(file.sprite);
    EXPECT_EQ(server_.Hits(kName), 1) << "the next run reads the cache file";
}

TEST_F(LoadImageMgrTest, FailedLoadsCallNothingLogOneLineAndCacheNothing) {
    RefusingPort refusing;
    ASSERT_TRUE(refusing.ok());
    server_.Serve("Bad/words.png", "definitely not a PNG");
    // One byte past the limit is the smallest size that has to be refused.
    server_.Serve("Big/huge.png", std::string(LoadImageMgr::kMaxBytes + 1, 'x'));
    // The last field is a piece of the one error the load must log, so each case proves its own
    // reason and not just some failure.
    struct Case {
        const char* what;
        std::string name;
        std::string baseUrl;  // "" keeps the server
        const char* line;
    } cases[] = {
        {"missing on the server", "Nothing/there.png", "", "HTTP 404"},
        {"server refused", kName, refusing.Url("/res/"), "图片下载失败"},
        {"larger than the limit", "Big/huge.png", "", "larger than"},
        {"not a picture", "Bad/words.png", "", "无法解码"},
        {"empty", "", "", "the name is empty"},
        {"climbs out", "../../prefs.db", "", "leaves the cache folder"},
        {"dot dot alone", "..", "", "leaves the cache folder"},
        {"a backslash", "Doll\\..\\x.png", "", "backslash"},
        {"its own URL", "http://example.com/a.png", "", "URL of its own"},
        {"a query", "a.png?x=1", "", "changes the URL"},
        {"absolute", "/etc/passwd", "", "absolute path"},
    };
    // Each pass starts with an empty manager and its own image, counter and log, so the counts
    // belong to that case alone. kName has no cache file in this test, so the refused server is
    // really asked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadImageMgr::Reset();
        // Set again on each pass, or the refusing address would stay for the cases after it.
        Global::ResBaseUrl = c.baseUrl.empty() ? server_.BaseUrl() : c.baseUrl;
        eng::Image* img = NewImage(c.what);
        Got got;
        eng::LogCapture log;
        mgr().LoadImage(img, c.name, Record(got));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(got.calls, 0);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.line));
        EXPECT_EQ(mgr().cachedCount(), 0u);
    }
    EXPECT_TRUE(eng::Files::List("Pics").empty()) << "nothing that failed is cached";
}

TEST_F(LoadImageMgrTest, AStalledDownloadTimesOutWithoutACallback) {
    double now = 0;
    // Replaces the fixture's clock, which stands at 0, with one that this test moves through now.
    eng::WebClient::SetClock([&] { return now; });
    server_.Hold(kName);
    Got got;
    eng::LogCapture log;
    mgr().LoadImage(NewImage("target"), kName, Record(got));
    // The request must have reached the server before the clock moves, so that the time-out ends a
    // download under way.
    ASSERT_TRUE(PumpUntil([&] { return server_.Hits(kName) == 1; }));
    now = LoadImageMgr::kTimeoutSeconds + 0.1;
    ASSERT_TRUE(Settle());
    EXPECT_EQ(got.calls, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "timed out"));
    server_.Release(kName);
}

TEST_F(LoadImageMgrTest, ACorruptCacheFileIsReplacedAndTwoLoadsInFlightEachGetTheirOwn) {
    // The cache file exists but cannot be decoded, so the load has to fall back to the server and
    // write the file again.
    ASSERT_TRUE(eng::Files::WriteText(kCache, "torn"));
    server_.Serve("Other/two.png", Str(MakePng(8, 9, {1, 2, 3, 255})));
    eng::Image* a = NewImage("a");
    eng::Image* b = NewImage("b");
    Got first, second;
    eng::LogCapture log;
    mgr().LoadImage(a, kName, Record(first));
    // Started before any frame runs, so both loads are open together; the widths 30 and 8 show
    // whose picture each callback got.
    mgr().LoadImage(b, "Other/two.png", Record(second));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(first.calls, 1);
    ASSERT_EQ(second.calls, 1);
    EXPECT_EQ(first.img, a);
    EXPECT_EQ(second.img, b);
    EXPECT_EQ(first.sprite->region.w, 30);
    EXPECT_EQ(second.sprite->region.w, 8);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "缓存图片损坏"));
    EXPECT_EQ(eng::Files::Read(kCache), MakePng(30, 50, {20, 160, 90, 255}));
}

TEST_F(LoadImageMgrTest, TheTestPanelLoadsItsPictureThroughAHelperThatAnswersOnlyWhileItLives) {
    RegisterGameComponents(eng::ComponentFactory::Instance());
    eng::Node* root = eng::Templates::InstantiateUnder("LoadImageTest", scene().root());
    ASSERT_TRUE(root);
    auto* test = root->GetComponent<LoadImageTest>();
    ASSERT_TRUE(test && test->image && test->btnLoadImg && test->TisText);
    test->url = kName;
    h().Step();
    // The panel sits in no canvas here: its button is clicked as the event system would.
    test->btnLoadImg->onClick.Invoke();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(test->image->sprite);
    EXPECT_EQ(test->image->sprite->region.w, 30);
    EXPECT_NE(test->TisText->text().find("30x50"), std::string::npos);

    // A helper whose object is gone before the answer calls nothing.
    LoadImageMgr::Reset();
    eng::Node* other = scene().CreateNode("other");
    auto* helper = other->AddComponent<LoadImageHelper>();
    helper->defaultUrl = "Other/slow.png";
    server_.Serve("Other/slow.png", Str(MakePng(4, 4, {9, 9, 9, 255})));
    // Held so that the answer cannot come before the object is destroyed below.
    server_.Hold("Other/slow.png");
    int calls = 0;
    helper->LoadImage(nullptr, "", [&calls](eng::Image*, std::shared_ptr<eng::Sprite>) { ++calls; });
    eng::Node::Destroy(other);
    h().Step();  // the destruction lands at the end of this frame
    // The order matters: released before the step, the picture could arrive while the helper still
    // lived.
    server_.Release("Other/slow.png");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(calls, 0);
}

}  // namespace
