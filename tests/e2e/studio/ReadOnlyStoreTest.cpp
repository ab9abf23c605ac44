// Card saves on a store that cannot be written: the game is launched on a data folder whose
// database file is read-only. Every place that saves a player's card says so with the studio's
// "not saved" toast, one log line names the card, the screen the player was on stays, and what the
// store held before is still there when the folder can be written again.
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/ToastTip.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/Pump.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

/// The saved cards and their list as the database file holds them, read past the game.
std::string CardsOnDisk(const std::string& db) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT key, value FROM prefs WHERE key LIKE '%Role%' ORDER BY key", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out += '=';
            if (const unsigned char* v = sqlite3_column_text(st, 1)) out += reinterpret_cast<const char*>(v);
            out += '\n';
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

class ReadOnlyStoreTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
        ASSERT_TRUE(eng::Prefs::Open(db()));
        StoreQuietHome();
        Boot();
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        Storage::GetAllRoleEditIdList();
        const auto* table = Global::GetData<OnlineRewardConfig>();
        ASSERT_TRUE(table && !table->data_cache.empty());
        set = table->data_cache.front();
        for (std::int32_t id : set.ListContainID) Storage::SetItemUnlockForever(id);
        h().Step();
        before = CardsOnDisk(db());
        ASSERT_NE(before.find("role_edit_data1="), std::string::npos) << before;
        RelaunchOnAReadOnlyStore();
    }
    void TearDown() override {
        ::chmod(db().c_str(), 0644);
        ::chmod(h().dataDir().c_str(), 0700);
        GameTest::TearDown();
    }
    std::string db() { return h().dataDir() + "/prefs.db"; }

    /// A new run on the same folder with its database file read-only. File modes mean nothing to
    /// root, so as root the store is opened with the rights of an ordinary user (the folder opened
    /// to it): the open is where the store learns it cannot write.
    void RelaunchOnAReadOnlyStore() {
        ASSERT_EQ(::chmod(db().c_str(), 0444), 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chmod(h().dataDir().c_str(), 0755), 0);
            ASSERT_EQ(::setegid(65534), 0);
            ASSERT_EQ(::seteuid(65534), 0);
            // The relaunch reads the build's assets as that user too: a build inside a folder
            // closed to others (a clone made with mktemp -d) cannot be tested this way.
            char cwd[4096];
            const bool reachable = ::getcwd(cwd, sizeof cwd) && ::faccessat(AT_FDCWD, cwd, R_OK | X_OK, AT_EACCESS) == 0;
            if (!reachable) {
                ASSERT_EQ(::seteuid(0), 0);
                ASSERT_EQ(::setegid(0), 0);
                GTEST_SKIP() << "the build folder " << cwd << " is closed to an ordinary user, whose rights the read-only "
                             << "store is opened with under root";
            }
        }
        eng::LogCapture log;
        Relaunch();
        if (root) {
            ASSERT_EQ(::seteuid(0), 0);
            ASSERT_EQ(::setegid(0), 0);
        }
        ASSERT_FALSE(eng::Prefs::IsDurable());
        ASSERT_TRUE(log.Contains(eng::LogLevel::Error, "(the database is read-only); values are kept in memory"));
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        ASSERT_TRUE(Storage::GetRoleEditData(1)) << "what was saved is read";
        // A relaunch offers the day's sign-in and the notice over home: the player closes them.
        for (const char* offer : {"SignInView", "NoticesView"})
            if (IsOpen(offer)) EXPECT_TRUE(TapIn(offer, "panel/btnClose"));
        if (IsOpen("GuideView")) Global::VM->CloseView("GuideView");
        h().Step();
    }
    std::string OpenScreens() {
        std::string names;
        for (const auto& n : Global::VM->RegisteredNames())
            if (IsOpen(n.c_str())) names += n + " ";
        return names;
    }
    bool IsOpen(const char* name) {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
    }
    /// The toast shows the studio's "not saved" text, and the log names the card once.
    void ExpectToldNotSaved(const eng::LogCapture& log, std::int32_t card) {
        ASSERT_TRUE(ToastTip::Current());
        EXPECT_EQ(ToastTip::Current()->Shown(), LanguageConfig::GetTextOrEmpty(DressUpView::kNotSavedText));
        int lines = 0;
        for (const auto& l : log.Lines())
            lines += l.level == eng::LogLevel::Error && l.message == fmt::format("edit card {} was not saved", card);
        EXPECT_EQ(lines, 1);
    }
    /// Back on a writable store: a new run finds the cards as they were before the read-only run.
    void ExpectNothingLost() {
        ::chmod(db().c_str(), 0644);
        Relaunch();
        EXPECT_TRUE(eng::Prefs::IsDurable());
        EXPECT_EQ(CardsOnDisk(db()), before);
        auto card = Storage::GetRoleEditData(1);
        ASSERT_TRUE(card && card->RoleData);
    }
    DressUpView* OpenStudio(std::int32_t id) {
        auto d = std::make_shared<DressUpData>();
        d->DressMode = DressUpMode::Edit;
        d->ID = id;
        Global::VM->OpenView(DressUpView::kClassName, d);
        Global::VM->CloseView("HomeView");
        auto* v = dynamic_cast<DressUpView*>(Screen(DressUpView::kClassName));
        StepUntil([v] { return v && v->IsReady(); }, 5);
        if (Global::VM->isCreated("GuideView")) Global::VM->CloseView("GuideView");
        h().Step();
        return v;
    }

    OnlineRewardData set;
    std::string before;
};

TEST_F(ReadOnlyStoreTest, WearingARewardSetKeepsTheRewardScreenAndSaysTheCardWasNotSaved) {
    ASSERT_TRUE(IsOpen("HomeView"));
    Global::VM->OpenView(OnlineRewardView::kClassName);
    h().Step();
    auto* rewards = dynamic_cast<OnlineRewardView*>(Screen(OnlineRewardView::kClassName));
    ASSERT_TRUE(rewards && IsOpen(OnlineRewardView::kClassName));
    OnlineRewardItem* cell = rewards->Cells().front();
    ASSERT_EQ(cell->ButtonStatu(), OnlineButtonStatu::一件穿戴_绿);
    eng::LogCapture log;
    ASSERT_TRUE(h().TapNode(cell->btnAD->node()));
    h().Step();
    ExpectToldNotSaved(log, 1);
    EXPECT_TRUE(IsOpen(OnlineRewardView::kClassName)) << "the player stays where they were";
    EXPECT_TRUE(IsOpen("HomeView"));
    EXPECT_FALSE(IsOpen(DressUpView::kClassName)) << "no studio on a look the card does not keep";
    ASSERT_TRUE(Capture("e2e_read_only_store_set.png"));
    ExpectNothingLost();
}

TEST_F(ReadOnlyStoreTest, HomeFromTheDevelopedPhotoKeepsThePhotoAndTheStudioAndSaysTheCardWasNotSaved) {
    DressUpView* studio = OpenStudio(1);
    ASSERT_TRUE(studio);
    // Another top on, so that the card has something new to keep.
    for (const char* cell : {"type_4", "shop_10400010"}) {
        eng::Node* n = studio->node().FindDeep(cell);
        ASSERT_TRUE(n && n->activeInHierarchy() && n->GetComponent<TgItem>()) << cell;
        n->GetComponent<TgItem>()->tgItem->SetIsOn(true);
        h().Step();
    }
    h().StepSeconds(0.6f);
    ASSERT_EQ(studio->ShowRoleData()->dicBodyID.Get(GoodsType::Top, 0), 10400011);
    ASSERT_TRUE(TapIn(DressUpView::kClassName, "goUI/goBtnList/btnPhoto"));
    h().Step(3);
    auto* photo = dynamic_cast<PhotoView*>(Screen(PhotoView::kClassName));
    ASSERT_TRUE(photo && IsOpen(PhotoView::kClassName)) << OpenScreens();
    ASSERT_TRUE(TapIn(PhotoView::kClassName, "btnSave"));
    // The photo is developed whether or not the store keeps its record.
    ASSERT_TRUE(::PumpUntil(h(), [photo] { return photo->goPicButton->activeSelf(); }));
    eng::LogCapture log;
    ASSERT_TRUE(TapIn(PhotoView::kClassName, "goPicButton/BtnBack"));
    h().StepSeconds(0.3f);
    ExpectToldNotSaved(log, 1);
    EXPECT_TRUE(IsOpen(PhotoView::kClassName)) << "the developed photo stays";
    EXPECT_TRUE(Screen(DressUpView::kClassName) && Screen(DressUpView::kClassName)->GetStatu() == ViewStatu::开启)
        << "the studio behind it stays";
    EXPECT_FALSE(IsOpen("HomeView"));
    EXPECT_FALSE(Storage::isFromPhotoBackHome);
    ASSERT_TRUE(Capture("e2e_read_only_store_photo.png"));
    ExpectNothingLost();
}

TEST_F(ReadOnlyStoreTest, ANewCardOnAReadOnlyStoreIsForThisRunAndThePlayerIsTold) {
    ASSERT_TRUE(IsOpen("HomeView"));
    ASSERT_EQ(OpenScreens(), "AdvertView AudioView ClickEffView Extra3x02View HomeView MenuView ");
    eng::LogCapture log;
    ASSERT_TRUE(TapIn("HomeView", "BarRoot/RoleEditBar/btnAddItem"));
    h().Step();
    ExpectToldNotSaved(log, 2);
    EXPECT_TRUE(Storage::GetRoleEditData(2)) << "the card is there for this run";
    ExpectNothingLost();
    EXPECT_FALSE(Storage::GetRoleEditData(2)) << "and was never stored";
}

}  // namespace
