/*
 * Runs the home screen inside the whole booted game and checks what the player sees and what
 * reaches the save store. The pattern is to open and prepare the store, boot, then act through
 * taps or the view manager and read back views, cells and stored values. What opens over home
 * depends on the stored flags, so tests that need an undisturbed home mark the sign-in and the
 * notice as seen and set the count of added cards to 2. Cases that need a fresh start use a new
 * process on the same data folder. One suite repeats the guide checks at two window sizes.
 */
#include "engine/core/Screen.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/character/RoleBody.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/shell/Utils.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"
#include "tests/game/home/HomeFixture.hpp"

#include <functional>
#include <map>

namespace {

// Counts nodes by path rather than listing them, since siblings with the same name share a path.
// It adds to whatever the map already holds, so it has to start empty.
void ListNodes(const eng::Node& n, std::map<std::string, int>& out) {
    ++out[n.Path()];
    for (size_t i = 0; i < n.childCount(); ++i) ListNodes(*n.child(i), out);
}

// The node itself is counted, so a leaf gives 1.
size_t CountNodes(const eng::Node& n) {
    size_t total = 1;
    for (size_t i = 0; i < n.childCount(); ++i) total += CountNodes(*n.child(i));
    return total;
}

/// Every item of every online reward set owned.
void OwnEveryOnlineSet() {
    // The unlocks are written to the save store, which must be open by now. If the table does not
    // load, the ASSERT leaves this helper but not the test calling it.
    auto table = OnlineRewardConfig::Load();
    ASSERT_TRUE(table);
    for (const auto& row : table->data_cache)
        for (std::int32_t id : row.ListContainID) Storage::SetItemUnlockForever(id);
}

// Adds the usual starting point and shortcuts to the cards on the home bar. The lookups return
// null or false when home or a card is not there, so they can be used before and after it closes.
class HomeScreenTest : public HomeTest {
protected:
    /// A player past the first run who already launched today.
    void PastFirstRunToday() {
        // The store has to be open before the lines below write to it, and callers set their own
        // Storage flags only after this helper for the same reason.
        OpenStore();
        Storage::GuideStep(1);
        Storage::FirstLoginTime(Utils::FormatDateTime(Utils::GetCurDateTimep()));
        // Storing today's midnight as the last login makes the boot count as a second launch on
        // the same day, which leaves the sign-in and notice flags as the test sets them.
        eng::Prefs::SetString(Utils::LastLoginDateKey(), Utils::TodayAtMidnight());
    }
    RoleEditBar* Bar() {
        HomeView* home = View<HomeView>();
        return home ? home->currRoleEdit.Get() : nullptr;
    }
    RoleEdit* Card(std::int32_t id) {
        // Searches by the id of the card's data and not by position, because the order of the
        // cells can change. Empty references and cells without data are passed over.
        if (RoleEditBar* bar = Bar())
            for (const auto& ref : bar->Items())
                if (RoleEdit* card = ref.Get(); card && card->Data() && card->Data()->ID == id) return card;
        return nullptr;
    }
    bool DeleteShown(std::int32_t id) {
        RoleEdit* card = Card(id);
        // False also when the card has no cell, so a test that expects false should first make
        // sure the card is there.
        return card && card->btnDelete && card->btnDelete->node().activeSelf();
    }
    void ReopenHome() {
        // Closing first makes the next call a real opening, which shows cards added to the store
        // meanwhile; the step gives the bar a frame to show them.
        Global::VM->CloseView(HomeView::kClassName);
        Global::VM->OpenView(HomeView::kClassName);
        h().Step();
    }
};

TEST_F(HomeScreenTest, FirstRunShowsTheModalGuideOverStartAndItsSpotOpensCardOne) {
    // Capturing starts before the boot, because the messages looked for would be logged while the
    // views open.
    eng::LogCapture log;
    Boot();
    // The text searched for says that a view is not registered, so each of these names must be
    // known to the view manager.
    for (const char* name : {"HomeView", "MenuView", "GuideView", "Extra3x02View"})
        EXPECT_FALSE(log.Contains(eng::LogLevel::Error, std::string(name) + "界面没有注册")) << name;
    HomeView* home = View<HomeView>();
    GuideView* guide = View<GuideView>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(IsOpen("HomeView"));
    EXPECT_TRUE(IsOpen("MenuView"));
    EXPECT_TRUE(IsOpen("GuideView"));
    EXPECT_TRUE(Storage::currGuideIsZhezhao);
    EXPECT_TRUE(guide->zhezhao->activeSelf());
    EXPECT_NE(Storage::FirstLoginTime(), "0");
    // A first run starts with a single card, number 1, without the player adding it.
    EXPECT_EQ(Storage::GetAllRoleEditIdList(), std::vector<std::int32_t>{1});
    // The spot sits on the start button, on screen.
    eng::Vec2 pot = h().PixelOf(guide->btnPot->node()), start = h().PixelOf(home->btnStart->node());
    EXPECT_NEAR(pot.x, start.x, 1);
    EXPECT_NEAR(pot.y, start.y, 1);
    EXPECT_NEAR(guide->rectPot->Size().x, home->btnStart->node().Size().x, 0.5f);
    ASSERT_TRUE(Capture("home_first_run_guide.png"));

    // The mask takes every other tap: the add button below it does nothing.
    ASSERT_TRUE(TapAt(home->node(), "BarRoot/RoleEditBar/btnAddItem"));
    // The tap itself was delivered, so the unchanged count shows that the mask took it and not
    // that the tap missed.
    EXPECT_EQ(Storage::createRoleCount(), 0);
    EXPECT_TRUE(IsOpen("GuideView"));
    EXPECT_EQ(LastEditorRecord(), nullptr);

    ASSERT_TRUE(h().TapNode(guide->btnPot->node()));
    EXPECT_EQ(Storage::GuideStep(), 1);
    // Read from the store as well as through Storage, to show that the step was really written.
    EXPECT_EQ(eng::Prefs::GetInt(Storage::Key("game_guide_step")), 1);
    auto record = LastEditorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->DressMode, DressUpMode::Edit);
    EXPECT_EQ(record->ID, 1);
    EXPECT_EQ(StandIn("DressUpView")->opens.size(), 1u) << "one tap, one action";
    EXPECT_FALSE(IsOpen("HomeView"));
    EXPECT_FALSE(IsOpen("GuideView"));
    EXPECT_FALSE(Storage::currGuideIsZhezhao);
}

TEST_F(HomeScreenTest, TheModalGuideDimsEverythingButTheButtonItPointsAt) {
    Boot();
    HomeView* home = View<HomeView>();
    GuideView* guide = View<GuideView>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(IsOpen("GuideView"));
    const eng::Vec2 start = h().PixelOf(home->btnStart->node());
    // Half the button's width in screen pixels: a button 400 units wide at a scale of 0.5 gives
    // 100, which puts the first probe 80 pixels left of the centre.
    const float half = home->btnStart->node().Size().x * 0.5f * eng::Screen::WorldToPixel().a;
    // Inside the button clear of the spot and hand, on the backdrop above the button, and in two
    // corners of the highlight's rectangle, outside its rounded frame.
    const eng::Vec2 corner = guide->rectPot->Size() * (0.5f * eng::Screen::WorldToPixel().a);
    const eng::Vec2 spot = h().PixelOf(*guide->rectPot.Get());
    // The order matters, as the checks at the end go by index: target, backdrop, top-left corner,
    // bottom-right corner. The small insets keep the corner probes inside the rectangle.
    const eng::Vec2 probes[] = {{start.x - half * 0.8f, start.y},
                                {start.x, start.y - 300},
                                {spot.x - corner.x + 3, spot.y - corner.y + 3},
                                {spot.x + corner.x - 4, spot.y + corner.y - 4}};
    // An ASSERT in a lambda leaves only the lambda, so a failed capture shows up as a short list;
    // the size checks below stop the test before it reads past the end.
    auto read = [&](std::vector<SDL_Color>& out) {
        ASSERT_TRUE(h().Capture());
        for (eng::Vec2 p : probes) out.push_back(h().PixelAt(int(p.x), int(p.y)));
    };
    std::vector<SDL_Color> guided, bare;
    read(guided);
    // The node is hidden instead of the view being closed, so home stays as it is and the two
    // pictures differ by the guide alone.
    guide->node().SetActive(false);
    read(bare);
    guide->node().SetActive(true);
    ASSERT_EQ(guided.size(), 4u);
    ASSERT_EQ(bare.size(), 4u);
    // The sum of the channels serves as brightness. A spot that reads 600 without the guide must
    // read below 450 with it.
    auto sum = [](SDL_Color c) { return int(c.r) + int(c.g) + int(c.b); };
    EXPECT_NEAR(sum(guided[0]), sum(bare[0]), 6) << "the target shows as it is";
    EXPECT_LT(sum(guided[1]), sum(bare[1]) * 3 / 4) << "the rest is dimmed";
    EXPECT_LT(sum(guided[2]), sum(bare[2]) * 3 / 4) << "the hole is rounded like its frame: top-left";
    EXPECT_LT(sum(guided[3]), sum(bare[3]) * 3 / 4) << "bottom-right";
}

TEST_F(HomeScreenTest, CreateGuideLetsTheTapThroughToTheAddButtonOnce) {
    PastFirstRunToday();
    // Sign-in and notice come before the create guide, so both are marked as seen to let the guide
    // have its turn.
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
    Boot();
    GuideView* guide = View<GuideView>();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(IsOpen("GuideView"));
    EXPECT_FALSE(guide->zhezhao->activeSelf());
    EXPECT_FLOAT_EQ(guide->rectPot->Size().x, 0.f) << "an empty rectangle gives no highlight";
    RoleEditBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // The hand points at the add button.
    eng::Vec2 pot = h().PixelOf(guide->btnPot->node()), add = h().PixelOf(bar->btnAddItem->node());
    EXPECT_NEAR(pot.x, add.x, 2);
    EXPECT_NEAR(pot.y, add.y, 2);
    ASSERT_TRUE(Capture("home_create_guide.png"));

    // The tap goes to the guide's own spot, yet the add button underneath has to act on it, and
    // only once: one creation, card 2 and a single opening of the editor.
    ASSERT_TRUE(h().TapNode(guide->btnPot->node()));
    EXPECT_EQ(Storage::createRoleCount(), 1);
    EXPECT_EQ(Storage::MaxRoleEditID(), 2) << "one card added, not two";
    EXPECT_EQ(StandIn("DressUpView")->opens.size(), 1u);
    EXPECT_EQ(LastEditorRecord()->ID, 2);
    EXPECT_FALSE(IsOpen("GuideView"));
}

// Walks through the order in which home picks its follow-up: sign-in, then notice, then create
// guide, then nothing. Each row sets the stored state before a boot and names the one view that
// may open.
TEST_F(HomeScreenTest, DailyDecisionPicksWhatOpensNext) {
    struct Case {
        const char* name;
        bool sameDay, signInOpened, noticeOpened, allOnline;
        int createRoleCount;
        const char* opens;  // "" for nothing
        bool guideModal;
    };
    const Case cases[] = {
        {"new day: sign-in first", false, true, true, false, 2, "SignInView", false},
        {"sign-in never opened today", true, false, true, false, 2, "SignInView", false},
        {"notice after the sign-in", true, true, false, false, 2, "NoticesView", false},
        {"no notice once every set is owned", true, true, false, true, 2, "", false},
        {"create guide with at most one added card", true, true, true, false, 1, "GuideView", false},
        {"nothing after two added cards", true, true, true, false, 2, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder survives a new process, so the store is also emptied below; otherwise
        // flags and unlocks from the last row would decide this one.
        NewProcess();
        OpenStore();
        eng::Prefs::DeleteAll();
        Storage::GuideStep(1);
        Storage::FirstLoginTime(Utils::FormatDateTime(Utils::GetCurDateTimep()));
        // The fixed clock says 5 March 2026, so the other date is the day before and makes the
        // boot a new day.
        eng::Prefs::SetString(Utils::LastLoginDateKey(), c.sameDay ? Utils::TodayAtMidnight() : "2026-03-04 00:00:00");
        Storage::IsOpenedSignInView(c.signInOpened);
        Storage::IsOpenedNoticesView(c.noticeOpened);
        Storage::createRoleCount(c.createRoleCount);
        if (c.allOnline) OwnEveryOnlineSet();
        Boot();
        // All three are checked in each row: the expected one must be open and the others closed,
        // and an empty name expects all of them closed.
        for (const char* name : {"SignInView", "NoticesView", "GuideView"})
            EXPECT_EQ(IsOpen(name), std::string(name) == c.opens) << name;
        if (!c.sameDay) {
            // This row stored both flags as true, so finding them false shows that the boot itself
            // reset them.
            EXPECT_FALSE(Storage::IsOpenedSignInView()) << "a new day offers both again";
            EXPECT_FALSE(Storage::IsOpenedNoticesView());
        }
    }
}

TEST_F(HomeScreenTest, OnlyTheOnlyOrSelectedCardHidesItsDeleteButton) {
    PastFirstRunToday();
    // This sets the counter only and adds no card. At 2 it keeps the create guide from opening
    // over home.
    Storage::createRoleCount(2);
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
    Boot();
    ASSERT_NE(Card(1), nullptr);
    EXPECT_FALSE(DeleteShown(1)) << "the only card";
    ASSERT_TRUE(Capture("home_one_card.png"));

    // Together with the first card this makes ids 1 to 6, of which 1 stays selected.
    for (int i = 0; i < 5; ++i) Storage::AddRoleEditData();
    ReopenHome();
    ASSERT_EQ(Bar()->Items().size(), 6u);
    EXPECT_EQ(Storage::CurSelectRoleEditID(), 1) << "adding does not select";
    EXPECT_FALSE(DeleteShown(1));
    for (int id = 2; id <= 6; ++id) EXPECT_TRUE(DeleteShown(id)) << id;
    ASSERT_TRUE(Capture("home_six_cards.png"));

    // Selecting through the toggle moves the protection along: the newly selected card loses its
    // delete button and the old one gets it back.
    Card(2)->tgItem->SetIsOn(true);
    EXPECT_EQ(Storage::CurSelectRoleEditID(), 2);
    EXPECT_TRUE(DeleteShown(1));
    EXPECT_FALSE(DeleteShown(2));
}

// The room's sparkles hold still while a dialog is in front of home (a frame where nothing moves
// need not be drawn again), and move on from where they were once it closes.
TEST_F(HomeScreenTest, TheRoomsSparklesRestUnderADialog) {
    PastFirstRunToday();
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
    Boot();
    HomeView* home = View<HomeView>();
    ASSERT_TRUE(home && home->parStar && home->parRole);
    // Gives both systems time to emit, so that there are positions to compare.
    h().StepSeconds(1.0f);
    // Flattens the positions of both systems into one list, so a single comparison notices a
    // moved, new or vanished particle.
    auto positions = [&] {
        std::vector<float> out;
        for (eng::ParticleSystem* p : {home->parStar.Get(), home->parRole.Get()})
            for (const auto& q : p->particles()) out.insert(out.end(), {q.position.x, q.position.y});
        return out;
    };
    ASSERT_FALSE(positions().empty()) << "the sparkles play on an open home";
    Global::VM->OpenView("ReputationView");
    h().Step();
    // Taken one frame after the dialog opens, so whatever that frame still moved is already part
    // of the reference.
    const auto held = positions();
    h().StepSeconds(0.5f);
    EXPECT_EQ(positions(), held) << "nothing moves under the dialog";
    Global::VM->CloseView("ReputationView");
    h().StepSeconds(0.2f);
    EXPECT_NE(positions(), held) << "the sparkles move again";
}

// The doll on the home stage stands clear of the menu frame's header: the top of her hair, the
// highest layer she wears, is below the header's bottom edge.
TEST_F(HomeScreenTest, TheDollsHairClearsTheHeader) {
    PastFirstRunToday();
    Boot();
    ReopenHome();
    h().StepSeconds(1.f);
    HomeView* home = View<HomeView>();
    MenuView* menu = View<MenuView>();
    ASSERT_TRUE(home && home->roleBody && menu);
    eng::Node* header = menu->node().Find("goTopBar");
    ASSERT_TRUE(header);
    const eng::Rect bar = header->LocalRect();
    const float headerBottom = header->LocalToWorld().Apply({0, bar.y}).y;
    const auto* hair = home->roleBody->GetImgList(GoodsType::Hair);
    ASSERT_TRUE(hair);
    // Starts far below the scene so that the first layer found replaces it. If none is shown, the
    // value stays negative and the check after the loop reports missing hair.
    float hairTop = -1e9f;
    for (const auto& ref : *hair) {
        const eng::Image* img = ref.Get();
        if (!img || !img->node().activeInHierarchy() || !img->sprite) continue;
        // Measures the rectangle of the picture itself, which can differ from that of the node it
        // is drawn in.
        const eng::Rect r = eng::SpritePictureRect(*img->sprite, img->node().LocalRect());
        hairTop = std::max(hairTop, img->node().LocalToWorld().Apply({r.x, r.YMax()}).y);
    }
    ASSERT_GT(hairTop, 0.f) << "no hair shown";
    // Asks for 20 units of clearance. With the header ending at 1500 the hair may reach 1480; at
    // 1490 the message says 10 units too high.
    EXPECT_LE(hairTop + 20, headerBottom) << "the hair runs " << hairTop - headerBottom + 20 << " units too high";
}

TEST_F(HomeScreenTest, TwentyOpeningsLeaveTheSceneAsLarge) {
    PastFirstRunToday();
    Storage::createRoleCount(2);
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
    Storage::AddRoleEditData();
    Storage::AddRoleEditData();
    Boot();
    // One reopening comes before the baseline, so nodes made the first time home comes back are
    // not mistaken for growth.
    ReopenHome();
    h().StepSeconds(1.f);
    const size_t before = CountNodes(scene().root());
    std::map<std::string, int> paths;
    ListNodes(scene().root(), paths);
    // A handler added on each opening but not removed would leave the node count unchanged, so the
    // subscriptions are counted separately.
    const size_t handlers = EventHub::FreshStar.Count();
    // A second apart, as a player comes back: the card's switch sound has ended by the next one.
    for (int i = 0; i < 20; ++i) {
        ReopenHome();
        h().StepSeconds(1.f);
    }
    EXPECT_EQ(CountNodes(scene().root()), before);
    std::map<std::string, int> after;
    ListNodes(scene().root(), after);
    // Names the paths whose count changed, which the total alone cannot do. A path that is new
    // counts as 0 before, so it is printed as "0 -> 1".
    for (auto& [p, n] : after)
        if (paths[p] != n) ADD_FAILURE() << p << " " << paths[p] << " -> " << n;
    EXPECT_EQ(EventHub::FreshStar.Count(), handlers);
    EXPECT_EQ(Bar()->Items().size(), 2u);
}

TEST_F(HomeScreenTest, BadStoredValuesGiveOneLineAndTouchNothingElse) {
    PastFirstRunToday();
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
    Storage::createRoleCount(2);
    Storage::AddRoleEditData();
    // Each stored value is damaged in its own way: a card that does not parse, an id list with a
    // letter and a trailing comma, a head number with no picture, a date that is no date. The
    // checks after the boot then look for the complaint or the untouched value.
    eng::Prefs::SetString(Storage::Key("role_edit_data2"), "garbage^^");
    eng::Prefs::SetString(Storage::Key("game_all_role_edit_id"), "1,x,2,");
    eng::Prefs::SetString(Storage::Key("player_info_data"), R"({"playerName":"Mia","playIconID":5000})");
    Storage::FirstLoginTime("yesterday-ish");
    Storage::SevenDayIsLogin("0,0,1,0,0,0,0");
    eng::LogCapture log;
    Boot();
    ASSERT_TRUE(IsOpen("HomeView"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "头像不存在: Head/head_5000")) << "a head out of range";
    EXPECT_EQ(Storage::GetPlayerInfoData().playIconID, 5000) << "kept, not replaced";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warn, "first run date \"yesterday-ish\" cannot be read"));
    EXPECT_EQ(Storage::SevenDayIsLogin(), "0,0,1,0,0,0,0");
    EXPECT_EQ(eng::Prefs::GetString(Storage::Key("role_edit_data2")), "garbage^^") << "nothing rewritten";
    // The start button on a card that does not read back logs and stays.
    Storage::CurSelectRoleEditID(2);
    // Calls the handler directly, since the point is what it does with the unreadable card
    // selected just before.
    View<HomeView>()->OnClickedStart();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "当前没有ID = 2的人物编辑数据"));
    EXPECT_TRUE(IsOpen("HomeView"));
    EXPECT_EQ(LastEditorRecord(), nullptr);
}

}  // namespace

namespace {

// Window size in pixels, used as the test parameter.
struct WindowSize {
    int width, height;
};

class HomeAtSize : public HomeTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    HomeAtSize() {
        options_.width = GetParam().width;
        options_.height = GetParam().height;
    }
};

TEST_P(HomeAtSize, StartButtonAndAddButtonStayUnderTheirGuides) {
    Boot();
    auto* home = View<HomeView>();
    auto* guide = View<GuideView>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(guide, nullptr);
    eng::Vec2 pot = h().PixelOf(guide->btnPot->node()), start = h().PixelOf(home->btnStart->node());
    EXPECT_NEAR(pot.x, start.x, 2);
    EXPECT_NEAR(pot.y, start.y, 2);
    ASSERT_TRUE(h().TapNode(guide->btnPot->node()));
    // As the sign-in and the notice leave it once seen.
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
    // These two live in memory and not in the store. The process is not restarted here, so they
    // must be cleared along with the stored flags for the create guide to get its turn.
    Storage::openGameIsShowSignInView = Storage::openGameIsShowNoticesView = false;
    Global::VM->CloseView("DressUpView");
    Global::VM->OpenView("HomeView");
    h().StepSeconds(0.5f);
    ASSERT_TRUE(IsOpen("GuideView")) << "the create guide";
    // The home and guide pointers from the start of the test are still used: closing a view keeps
    // its object, and opening it again shows the same one.
    RoleEditBar* bar = home->currRoleEdit.Get();
    pot = h().PixelOf(guide->btnPot->node());
    eng::Vec2 add = h().PixelOf(bar->btnAddItem->node());
    EXPECT_NEAR(pot.x, add.x, 2);
    EXPECT_NEAR(pot.y, add.y, 2);
    // Closed so that the picture shows the bare home screen at this size.
    Global::VM->CloseView("GuideView");
    h().StepSeconds(0.2f);
    ASSERT_TRUE(Capture(fmt::format("home_{}x{}.png", GetParam().width, GetParam().height)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HomeAtSize, ::testing::Values(WindowSize{720, 1280}, WindowSize{1536, 2048}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             // Becomes the end of the test's name, such as 720x1280. gtest wants
                             // these unique and free of characters like spaces and dashes.
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

}  // namespace

namespace {

// The delete question can outlive the cells it was asked from: home may close, or be shown again
// with new cells, while it is open. A yes then removes the card, and its cell if one is shown.
TEST_F(HomeScreenTest, ADeleteAnsweredAfterHomeClosedOrWasShownAgainRemovesThatCard) {
    // The first pass leaves home closed while the question is answered, the second shows it again
    // with the cells in another order.
    for (const bool showAgain : {false, true}) {
        SCOPED_TRACE(showAgain ? "home shown again" : "home closed");
        if (showAgain) {
            // The first pass has removed a card and left its views behind, so the second starts
            // from a new process and an emptied store.
            NewProcess();
            OpenStore();
            eng::Prefs::DeleteAll();
        }
        PastFirstRunToday();
        Storage::createRoleCount(2);
        Storage::IsOpenedSignInView(true);
        Storage::IsOpenedNoticesView(true);
        Boot();
        for (int i = 0; i < 2; ++i) Storage::AddRoleEditData();
        ReopenHome();
        const auto ids = Storage::GetAllRoleEditIdList();
        ASSERT_EQ(ids.size(), 3u);
        // The middle one of three, so a removal that hits a neighbour by position would show up on
        // either side.
        const std::int32_t doomed = ids[1];
        ASSERT_TRUE(DeleteShown(doomed));
        ASSERT_TRUE(h().TapNode(Card(doomed)->btnDelete->node()));
        // Lets the question finish opening before home is closed beneath it.
        h().StepSeconds(0.7f);
        ASSERT_TRUE(Global::VM->isCreated("PromptBoxView"));
        Global::VM->CloseView(HomeView::kClassName);
        h().Step();
        if (showAgain) {
            // Cells come back in another order: the one asked from now shows another card.
            Storage::CurSelectRoleEditID(ids[2]);
            Global::VM->OpenView(HomeView::kClassName);
            h().Step();
        }

        // Started just before the answer, so the check for errors covers the deletion and not the
        // setup.
        eng::LogCapture log;
        ASSERT_TRUE(h().Tap("GameHub/PopUI/PromptBoxView/panel/btn2"));
        h().StepSeconds(0.5f);
        for (const auto& l : log.Lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.message;
        EXPECT_EQ(Storage::GetRoleEditData(doomed), nullptr);
        // The other two must remain, and in their old order, whichever of them is selected.
        EXPECT_EQ(Storage::GetAllRoleEditIdList(), (std::vector<std::int32_t>{ids[0], ids[2]}));
        // With home closed there are no cells to look at, so it is opened now; in the other pass
        // the shown bar must have dropped the cell by itself.
        if (!showAgain) ReopenHome();
        EXPECT_EQ(Card(doomed), nullptr) << "the card's cell goes with it";
        EXPECT_EQ(Bar()->Items().size(), 2u);
        EXPECT_NE(Card(ids[0]), nullptr);
        EXPECT_NE(Card(ids[2]), nullptr);
    }
}

}  // namespace
