#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/ReputationView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/home/SettingView.hpp"
#include "game/home/repuBox.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"
#include "game/widgets/inputWidthAdaptive.hpp"
#include "tests/game/home/HomeFixture.hpp"

#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

/// Every stored key and its value as text, read straight from the store's file.
std::map<std::string, std::string> StoredKeys(const std::string& dbPath) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails, so it is closed here too. A
        // read-only open does not create a missing file, so that case ends here with an empty map.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The pointer lasts until the next step, so the text is copied into the map. Numbers
            // come back as text, and a NULL value, which gives a null pointer, is kept as an empty
            // string.
            const unsigned char* value = sqlite3_column_text(st, 2);
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = value ? reinterpret_cast<const char*>(value) : "";
        }
    }
    // Finalizing has to come before the close, which would otherwise refuse while the statement is
    // open. After a failed prepare the statement is null and this does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class HomePlayThrough : public HomeTest {
protected:
    HomeView* Home() { return View<HomeView>(); }
    RoleEditBar* Bar() { return Home() ? Home()->currRoleEdit.Get() : nullptr; }
    // Skips cells whose reference is dead or that hold no data; null when the bar is gone or no
    // card has the id.
    RoleEdit* Card(std::int32_t id) {
        if (RoleEditBar* bar = Bar())
            for (const auto& ref : bar->Items())
                if (RoleEdit* c = ref.Get(); c && c->Data() && c->Data()->ID == id) return c;
        return nullptr;
    }
    /// The editor going back home, as the dress-up screen does when it is left.
    void BackHome() {
        Global::VM->CloseView("DressUpView");
        Global::VM->OpenView("HomeView");
        h().Step();
    }
    // Call it with the home screen open, so that Bar() is not null.
    bool TapAdd() { return h().TapNode(Bar()->btnAddItem->node()); }
    // Gives null when the tap does not land. Take the returned pointer anew after the settings
    // were closed instead of keeping an old one.
    SettingView* OpenSettings() {
        if (!h().TapNode(View<MenuView>()->btnSetting->node())) return nullptr;
        h().Step();
        return View<SettingView>();
    }
    std::string Key(const char* text) { return Storage::Key(text); }
};

TEST_F(HomePlayThrough, CardsSettingsAndRatingAcrossDays) {
    QuietHome();
    // Set before the boot because the guide goes by this count: it shows at 0 and 1 added cards
    // and is gone at 2.
    Storage::createRoleCount(0);
    Boot();
    ASSERT_TRUE(IsOpen("GuideView")) << "the create guide";

    // 1. The add button: card 2, the editor on it.
    ASSERT_TRUE(TapAdd());
    // Card 1 is there from the start, so the first added card gets id 2 while the count of added
    // cards goes from 0 to 1.
    EXPECT_EQ(Storage::GetRoleEditData(2)->RoleName, "Model2");
    EXPECT_EQ(Storage::createRoleCount(), 1);
    ASSERT_NE(LastEditorRecord(), nullptr);
    EXPECT_EQ(LastEditorRecord()->ID, 2);
    EXPECT_FALSE(IsOpen("HomeView"));
    BackHome();
    ASSERT_TRUE(IsOpen("GuideView")) << "still at most one card added";
    GuideView* guide = View<GuideView>();
    EXPECT_NEAR(h().PixelOf(guide->btnPot->node()).y, h().PixelOf(Bar()->btnAddItem->node()).y, 2);
    ASSERT_TRUE(TapAdd());  // under the hand: one card
    // The guide's spot lies over the add button. If both took the tap, the highest id would pass 3
    // and the editor would have opened more than twice.
    EXPECT_EQ(Storage::MaxRoleEditID(), 3);
    EXPECT_EQ(Storage::createRoleCount(), 2);
    EXPECT_EQ(StandIn("DressUpView")->opens.size(), 2u);
    BackHome();
    EXPECT_FALSE(IsOpen("GuideView"));

    // 2. Card 1 stays selected; delete card 3 through the prompt; select card 2; add card 4.
    EXPECT_EQ(Storage::CurSelectRoleEditID(), 1);
    ASSERT_NE(Card(3), nullptr);
    ASSERT_TRUE(h().TapNode(Card(3)->btnDelete->node()));
    h().StepSeconds(0.5f);
    ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
    h().StepSeconds(0.6f);
    EXPECT_FALSE(eng::Prefs::HasKey(Key("role_edit_data3")));
    // Each id is followed by a comma, the last one too, so dropping 3 leaves "1,2,".
    EXPECT_EQ(eng::Prefs::GetString(Key("game_all_role_edit_id")), "1,2,");
    EXPECT_EQ(Bar()->Items().size(), 2u);
    ASSERT_TRUE(h().TapNode(Card(2)->tgItem->node()));
    EXPECT_EQ(eng::Prefs::GetInt(Key("Game_Select_Role_Edit_ID")), 2);
    // The selected card hides its delete button, so moving the selection from 1 to 2 swaps which
    // of the two shows it.
    EXPECT_TRUE(Card(1)->btnDelete->node().activeSelf());
    EXPECT_FALSE(Card(2)->btnDelete->node().activeSelf());
    ASSERT_TRUE(TapAdd());
    // With 3 deleted the highest card left is 2, yet the stored maximum did not go down, so the
    // next id is 4.
    EXPECT_EQ(eng::Prefs::GetInt(Key("Max_Role_Edit_ID")), 4) << "ids are never reused";
    BackHome();

    // 3. The rating pop-up, declined.
    Global::VM->OpenView("ReputationView");
    h().Step();
    EXPECT_EQ(Storage::RepuOpenCount(), 1);
    ASSERT_TRUE(TapIn("ReputationView", "repuBox/board1/btnNothx"));
    EXPECT_FALSE(IsOpen("ReputationView"));
    EXPECT_EQ(Storage::RepuSeleCount(), 0);

    // 4. The next day: the sign-in, then the notice, then the settings with the star box.
    NewProcess(2026, 3, 6);
    Boot();
    ASSERT_TRUE(IsOpen("SignInView"));
    Global::VM->CloseView("SignInView");
    Storage::IsOpenedSignInView(true);  // what the sign-in stores when it opens
    Global::VM->OpenView("NoticesView");
    h().Step();
    ASSERT_TRUE(TapIn("NoticesView", "panel/btnClose"));
    SettingView* s = OpenSettings();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->RepuView->activeSelf());
    // The star nodes are named from 0, so "2" is the third star and is stored as 3.
    ASSERT_TRUE(h().TapNode(*s->repu->starsBox->Find("2")));
    EXPECT_EQ(Storage::RepuSeleCount(), 1);
    EXPECT_EQ(Storage::LastRepuSeleStar(), 3);
    EXPECT_TRUE(s->repu->board1->activeSelf());
    h().StepSeconds(0.5f);
    EXPECT_TRUE(s->repu->board2->activeSelf());
    s->repu->input->SetText("More hats");
    ASSERT_TRUE(h().TapNode(s->repu->btnEnter->node()));
    EXPECT_FALSE(s->repu->node().activeSelf());
    EXPECT_TRUE(device().openedUrls.empty());

    // 5. Again: the box; five stars open the store page; then never again.
    ASSERT_TRUE(h().TapNode(s->btnClose->node()));
    s = OpenSettings();
    ASSERT_TRUE(s->RepuView->activeSelf());
    ASSERT_TRUE(h().TapNode(*s->repu->starsBox->Find("4")));
    h().StepSeconds(0.5f);
    ASSERT_EQ(device().openedUrls.size(), 1u);
    EXPECT_EQ(device().openedUrls[0], "https://play.google.com/store/apps/details?id=" + device().packageId);
    EXPECT_EQ(Storage::RepuSeleCount(), 2);
    ASSERT_TRUE(h().TapNode(s->btnClose->node()));
    // The box is looked at after a reopening: with one rating stored it still showed, with two it
    // stays hidden.
    s = OpenSettings();
    EXPECT_FALSE(s->RepuView->activeSelf());

    // 6. The 4th head; an emptied name; music and sound off.
    ASSERT_TRUE(h().TapNode(s->MyAvatar->node()));
    ASSERT_TRUE(h().TapNode(*s->avatarParent->child(3)));
    ASSERT_TRUE(h().TapNode(s->seleAvatar->node()));
    EXPECT_NE(eng::Prefs::GetString(Key("player_info_data")).find("\"playIconID\":1003"), std::string::npos);
    EXPECT_EQ(View<MenuView>()->imgHeadIcon->sprite->name, "Head/head_1003");
    s->inputField->SetTextWithoutNotify("");
    s->SubmitInputName();
    h().Step(2);
    const std::string name = Storage::GetPlayerInfoData().playerName;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(s->nameWidget->theText->text(), inputWidthAdaptive::PadName(name));
    ASSERT_TRUE(h().TapNode(s->btnMusic->node()));
    // The default is 1, so a missing key would fail the check; reading 0 means the tap stored it.
    EXPECT_EQ(eng::Prefs::GetInt(Key("music_status"), 1), 0);
    ASSERT_TRUE(h().TapNode(s->btnSound->node()));
    EXPECT_EQ(eng::Prefs::GetInt(Key("sound_status"), 1), 0);

    // A relaunch keeps every key; only the launch count moves.
    const std::string db = h().dataDir() + "/prefs.db";
    auto before = StoredKeys(db);
    // An empty snapshot would let the loop below pass without comparing anything.
    ASSERT_FALSE(before.empty());
    NewProcess(2026, 3, 6, 18);
    Boot();
    auto after = StoredKeys(db);
    for (const auto& [key, value] : before) {
        ASSERT_TRUE(after.count(key)) << key;
        // The launch count may differ but must still exist, as the line above covers it too. Keys
        // added by the relaunch are not looked at.
        if (key != Key("enter_count")) EXPECT_EQ(after[key], value) << key;
    }
}

TEST(HeadlessDoor, FreshRunShowsTheGuideAndItsSpotStoresTheStepAndOpensTheEditor) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs out of each other's folder, and the removal clears
    // leftovers from an earlier run with the same id.
    fs::path dir = fs::temp_directory_path() / fmt::format("atelier-door-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // Frame 290: the home screen has been up for about 0.4 s; the spot is on the start button.
    std::ofstream(dir / "input.txt") << "at 290 tap 540 1360\n";
    // The script file is complete by now, since its temporary stream closed at the end of that
    // statement. Sending stderr into the pipe lets the checks below search the error lines too.
    const std::string cmd = fmt::format(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '{}/app/atelier' --headless --frames 300 "
        "--screenshot '{}' --data '{}' --input '{}' 2>&1",
        ATELIER_BINARY_DIR, CapturePath("door_after_tap.png"), (dir / "data").string(), (dir / "input.txt").string());
    std::string out;
    // The output is read to its end before pclose, so the app cannot block on a full pipe; pclose
    // then gives its exit status.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0) << out;
    }
    for (const char* name : {"HomeView", "MenuView", "GuideView", "Extra3x02View"})
        EXPECT_EQ(out.find(std::string(name) + "界面没有注册"), std::string::npos) << name;
    // The spot opens the studio on card 1; the studio's own checks of that opening live with its tests.
    EXPECT_EQ(out.find("DressUpView界面没有注册"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    auto keys = StoredKeys((dir / "data" / "prefs.db").string());
    // Indexing adds an empty string for a missing key, so an unstored step fails the comparison.
    EXPECT_EQ(keys[Storage::Key("game_guide_step")], "1");
    EXPECT_TRUE(keys.count(Storage::Key("First_Login_Time")));
    fs::remove_all(dir);
}

// Three runs of the real executable on one data folder, as a player comes back on later days:
// the first-run guide into the studio and back; two days later the sign-in with the missed day;
// a day after that the sign-in closed, the notice, and after the notice the create guide.
TEST(HeadlessDoor, ThreeRunsOnOneFolderReachTheSignInTheNoticeAndThenTheCreateGuide) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / fmt::format("atelier-door3-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    auto run = [&](int n, int frames, const std::string& script) {
        const fs::path input = dir / fmt::format("run{}.input", n);
        std::ofstream(input) << script;
        const std::string cmd = fmt::format(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '{}/app/atelier' --headless "
            "--frames {} --screenshot '{}' --data '{}' --input '{}' 2>&1",
            ATELIER_BINARY_DIR, frames, CapturePath(fmt::format("door_run{}.png", n)), (dir / "data").string(),
            input.string());
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t got;
            while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
            EXPECT_EQ(::pclose(p), 0) << out;
        }
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        return out;
    };
    const std::string db = (dir / "data" / "prefs.db").string();
    // The guide's spot on the start button, then the studio's back (top left).
    run(1, 460, "at 300 tap 540 1360\nat 400 tap 110 95\n");
    auto keys = StoredKeys(db);
    EXPECT_EQ(keys[Storage::Key("game_guide_step")], "1");
    EXPECT_EQ(keys[Storage::Key("IsOpened_SignInView")], "1") << "back home after the guide, the sign-in opened";

    std::string out = run(2, 300, "at 1 clock +172800\n");
    EXPECT_NE(out.find("当前登录是第3天"), std::string::npos) << out;
    keys = StoredKeys(db);
    EXPECT_EQ(keys[Storage::Key("SevenDay_IsLogin")], "1,0,1,0,0,0,0") << "the second day was missed";

    // The sign-in's close (top right of its panel), then the notice's close.
    out = run(3, 420, "at 1 clock +259200\nat 310 tap 1000 560\nat 370 tap 950 420\n");
    EXPECT_NE(out.find("当前登录是第4天"), std::string::npos) << out;
    keys = StoredKeys(db);
    EXPECT_EQ(keys[Storage::Key("SevenDay_IsLogin")], "1,0,1,1,0,0,0");
    EXPECT_EQ(keys[Storage::Key("IsOpened_NoticesView")], "1") << "closing the sign-in opened the notice";
    // The last frame (door_run3.png) is home with the create guide's hand on the add button; the
    // game fixture's play-through of the same three launches checks the guide itself.
    fs::remove_all(dir);
}

}  // namespace
