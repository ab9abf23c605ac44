/*
 * Covers the random and reset buttons, from the tap through the question or video to the new
 * outfit, the stored free count and the icons that show it. Each table row gives the count before
 * the tap and the answers the player and the ad service will give, then what must follow. The
 * video answer has to be queued before the tap, because the scripted ad service replies as soon as
 * it is asked. A redress must also send one event, while a refused one sends none.
 */
#include "engine/core/Random.hpp"
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

// None means that no question may appear at all, which the test checks as strictly as the two
// answers.
enum class Reply { None, Cancel, Confirm };

struct RandomCase {
    const char* name;
    std::int32_t count;                 // stored free count before the tap (-1: nothing stored)
    Reply reply;                        // answer to the first-use question
    // Three states: empty means no video may be asked for, false a video that was refused, true
    // one that was granted.
    std::optional<bool> video;          // the video's outcome when one is asked
    bool redressed;
    std::int32_t countAfter;
};

class RandomTest : public StudioTest, public ::testing::WithParamInterface<RandomCase> {};

// An id of 0 or less marks an empty slot and needs no unlocking. Any other worn id must be
// unlocked.
bool AllOwned(const RoleBodyData& data) {
    for (const auto& [gty, id] : data.dicBodyID)
        if (id > 0 && !Storage::GetIsItemUnlock(id)) return false;
    return true;
}

TEST_P(RandomTest, FreeUsesThenVideos) {
    const RandomCase& c = GetParam();
    // A fixed seed makes the draw repeat from run to run. The test tells a redress by the outfit
    // being different, so a draw that happened to match the old one would fail it.
    eng::Random::Seed(7);
    // A negative count leaves the store untouched and so gives the first use: cancelled it ends at
    // 3, confirmed at 2. Writing 3 here would not be the same case.
    if (c.count >= 0) Storage::RandFree(c.count);
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    if (c.video) videoAnswers.push_back(*c.video);
    // A copy, since the tap changes the live outfit it is compared with.
    const auto before = Worn()->dicBodyID;
    ASSERT_TRUE(TapPath("goUI/goBtnList/btnRandom"));
    PromptBoxView* box = Prompt();
    EXPECT_EQ(box != nullptr, c.reply != Reply::None);
    if (box) {
        EXPECT_EQ(box->txtContent->text(), LanguageConfig::GetTextOrEmpty("10099"));
        EXPECT_EQ(box->data()->btn1Color, popBtnColorType::blue);
        EXPECT_EQ(box->data()->btn2Color, popBtnColorType::red);
        Answer(c.reply == Reply::Confirm ? "btn2" : "btn1");
    }
    h().Step();
    EXPECT_EQ(Worn()->dicBodyID != before, c.redressed);
    EXPECT_TRUE(AllOwned(*Worn()));
    EXPECT_EQ(Storage::RandFree(), c.countAfter);
    // One request at most. With a count of 2 or 1 the list must stay empty; with 0 it holds a
    // single entry, whether the video is granted or refused.
    EXPECT_EQ(rewardAsks, c.video ? std::vector<std::string>{"随机装扮"} : std::vector<std::string>{});
    EXPECT_EQ(view->randAdIcon->activeSelf(), c.countAfter <= 0);
    EXPECT_EQ(view->randFreeIcon->activeSelf(), c.countAfter > 0);
    if (c.countAfter > 0) EXPECT_EQ(view->randFreeCount->text(), std::to_string(c.countAfter));
    // An ASSERT, because events[0] is read below and must exist.
    ASSERT_EQ(events.size(), c.redressed ? 1u : 0u);
    if (c.redressed) {
        EXPECT_EQ(events[0].first, "randomSuit");
        const AdGate::Pairs expected{{"g_total_coin", "0"}, {"g_total_diamond", "0"}, {"value", "0"},
                                     {"install_version", sdk::Device::Get().Version()}};
        EXPECT_EQ(events[0].second, expected);
    }
    // The tuck switch follows the new outfit.
    auto* dress = Global::GetData<DressConfig>();
    // With no top worn the id is 0. The check on top before IsTrck covers a lookup that finds
    // nothing.
    const DressData* top = dress->GetDataByID(WornIn(GoodsType::Top));
    const bool tuckable = top && top->IsTrck && studio()->_roleBody->GetPantsOrSkirtID() > 0;
    EXPECT_EQ(view->toggleMaskSwitch->node().activeSelf(), tuckable);
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

INSTANTIATE_TEST_SUITE_P(
    Studio, RandomTest,
    ::testing::Values(RandomCase{"FirstCancelled", -1, Reply::Cancel, std::nullopt, false, 3},
                      RandomCase{"FirstConfirmed", -1, Reply::Confirm, std::nullopt, true, 2},
                      RandomCase{"SecondAsksNothing", 2, Reply::None, std::nullopt, true, 1},
                      RandomCase{"LastFree", 1, Reply::None, std::nullopt, true, 0},
                      RandomCase{"VideoRefused", 0, Reply::None, false, false, 0},
                      RandomCase{"VideoGranted", 0, Reply::None, true, true, 0}),
    [](const ::testing::TestParamInfo<RandomCase>& info) { return std::string(info.param.name); });

TEST_F(StudioTest, TheRandomButtonShowsTheCountThenTheVideo) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    Capture("dressup_random_3.png");
    Storage::RandFree(1);
    // The count was changed in storage and not by a tap, so one frame must be enough for the
    // button to pick it up.
    h().Step();
    EXPECT_EQ(view->randFreeCount->text(), "1");
    Capture("dressup_random_1.png");
    Storage::RandFree(0);
    h().Step();
    EXPECT_TRUE(view->randAdIcon->activeSelf());
    EXPECT_FALSE(view->randFreeIcon->activeSelf());
    Capture("dressup_random_video.png");
}

TEST_F(StudioTest, ResetAsksThenDressesTheDefaultsAndRefreshesTheBar) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapCell("type_4");
    TapCell("shop_10400010");
    ASSERT_EQ(WornIn(GoodsType::Top), 10400011);
    TapPath("goUI/goBtnList/btnReset");
    ASSERT_TRUE(Prompt());
    EXPECT_EQ(Prompt()->txtContent->text(), LanguageConfig::GetTextOrEmpty("10086"));
    // The first button cancels: the tee must still be on before the question is asked a second
    // time.
    Answer("btn1");
    EXPECT_EQ(WornIn(GoodsType::Top), 10400011);
    TapPath("goUI/goBtnList/btnReset");
    Answer("btn2");
    // The default outfit has no top, so the slot is empty, the shop cell goes dark and the tuck
    // switch has nothing to act on.
    EXPECT_EQ(WornIn(GoodsType::Top), 0);
    EXPECT_FALSE(Cell("shop_10400010")->IsOn());
    EXPECT_FALSE(view->toggleMaskSwitch->node().activeSelf());
}

}  // namespace
}  // namespace studiotest
