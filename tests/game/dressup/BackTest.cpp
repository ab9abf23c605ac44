/*
 * Drives the dress-up studio by taps and checks what the back button does with unsaved changes. A
 * case opens a card, changes something, taps back and answers the question if one appears. It then
 * compares the stored card text, the open views, the interstitials and the studio's mode with its
 * row in the table. The remaining tests follow single cards through typing a name, saving, and
 * opening one whose outfit cannot be read.
 */
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

// The shop cell tapped and the item then worn can have different ids: cell 10400010 puts on
// 10400011. For the lipstick both are the same number.
constexpr std::int32_t kTeeShop = 10400010, kTee1 = 10400011;
constexpr std::int32_t kCherryShop = 20800021, kCherry = 20800021;

enum class Mode { DressUp, MakeUp };
enum class Change { None, Outfit, Name, Lipstick };
enum class Reply { None, Save, DontSave, Close };

// Some fields count only in part of the rows: after is checked when the studio stays open,
// lipstick when the case began in make-up. A lipstick of 0 means the one worn before the change.
struct BackCase {
    const char* name;
    Mode mode;
    Change change;
    Reply reply;
    bool asks;             // the save question 10087
    bool stored;           // the card's text changed
    bool home;             // left for the home screen (with the interstitial)
    Mode after;            // the mode the studio is in when it stays
    std::int32_t lipstick; // the lipstick worn afterwards (make-up cases)
};

class BackTest : public StudioTest, public ::testing::WithParamInterface<BackCase> {
protected:
    void EnterMakeUp() {
        ASSERT_TRUE(TapPath("GoDressUp/goBar/btnMakeUp"));
        h().StepSeconds(1.6f);
        ASSERT_EQ(studio()->_curPrimpType, PrimpType::MakeUp);
    }
};

TEST_P(BackTest, AsksStoresAndLeavesAsTheAnswerSays) {
    const BackCase& c = GetParam();
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    // Both values are taken before anything is touched, so they are what an unsaved change has to
    // fall back to.
    const std::string before = CardText();
    const std::int32_t lipstickBefore = WornIn(GoodsType::Lipstick);
    if (c.mode == Mode::MakeUp) EnterMakeUp();
    switch (c.change) {
        case Change::Outfit:
            TapCell("type_4");
            TapCell(fmt::format("shop_{}", kTeeShop));
            ASSERT_EQ(WornIn(GoodsType::Top), kTee1);
            break;
        case Change::Name: view->inputName->SetText("Mia"); break;
        case Change::Lipstick:
            TapCell("type_30");
            TapCell(fmt::format("shop_{}", kCherryShop));
            ASSERT_EQ(WornIn(GoodsType::Lipstick), kCherry);
            break;
        case Change::None: break;
    }
    h().StepSeconds(0.6f);
    ASSERT_TRUE(TapPath("goUI/btnBack"));
    PromptBoxView* box = Prompt();
    EXPECT_EQ(box != nullptr, c.asks);
    if (box) {
        EXPECT_EQ(box->txtContent->text(), LanguageConfig::GetTextOrEmpty("10087"));
        EXPECT_EQ(box->data()->btn1Text, LanguageConfig::GetTextOrEmpty("10092"));
        EXPECT_EQ(box->data()->btn1Color, popBtnColorType::red);
        EXPECT_EQ(box->data()->btn2Text, LanguageConfig::GetTextOrEmpty("10091"));
        EXPECT_EQ(box->data()->btn2Color, popBtnColorType::blue);
        EXPECT_TRUE(box->data()->isShowClose);
        // The right-hand names are easy to swap: btn2, the blue one, saves and btn1, the red one,
        // discards.
        if (c.reply == Reply::Save) Answer("btn2");
        if (c.reply == Reply::DontSave) Answer("btn1");
        if (c.reply == Reply::Close) Answer("btnClose");
    }
    h().StepSeconds(1.0f);
    // Compares the stored text, not the screen. Saving in make-up keeps the lipstick on the girl
    // but leaves the card unwritten, so stored is false in those rows.
    EXPECT_EQ(CardText() != before, c.stored) << CardText();
    EXPECT_EQ(IsOpen("HomeView"), c.home);
    EXPECT_EQ(IsOpen("DressUpView"), !c.home);
    // Exactly one interstitial on the way home, and none when the studio stays open.
    EXPECT_EQ(interstitials, c.home ? std::vector<std::string>{"4:1"} : std::vector<std::string>{});
    if (!c.home) EXPECT_EQ(view->_curPrimpType, c.after == Mode::MakeUp ? PrimpType::MakeUp : PrimpType::DressUp);
    if (c.mode == Mode::MakeUp) EXPECT_EQ(WornIn(GoodsType::Lipstick), c.lipstick ? c.lipstick : lipstickBefore);
    // The typed "Mia" must not have reached the card by another way than the save button.
    if (c.change == Change::Name && c.reply == Reply::DontSave) EXPECT_NE(CardText().find("^Model1^"), std::string::npos);
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

// Back in make-up ends that mode and does not leave the studio, so home is false in all four of
// its rows. Closing the question cancels the step: the mode stays and the change is still worn.
INSTANTIATE_TEST_SUITE_P(
    Studio, BackTest,
    ::testing::Values(
        BackCase{"UnchangedLeaves", Mode::DressUp, Change::None, Reply::None, false, false, true, Mode::DressUp, 0},
        BackCase{"OutfitSaved", Mode::DressUp, Change::Outfit, Reply::Save, true, true, true, Mode::DressUp, 0},
        BackCase{"OutfitNotSaved", Mode::DressUp, Change::Outfit, Reply::DontSave, true, false, true, Mode::DressUp, 0},
        BackCase{"OutfitQuestionClosed", Mode::DressUp, Change::Outfit, Reply::Close, true, false, false, Mode::DressUp, 0},
        BackCase{"NameOnlyNotSaved", Mode::DressUp, Change::Name, Reply::DontSave, true, false, true, Mode::DressUp, 0},
        BackCase{"NameOnlySaved", Mode::DressUp, Change::Name, Reply::Save, true, true, true, Mode::DressUp, 0},
        BackCase{"MakeUpUnchangedSwitchesBack", Mode::MakeUp, Change::None, Reply::None, false, false, false, Mode::DressUp, 0},
        BackCase{"MakeUpKept", Mode::MakeUp, Change::Lipstick, Reply::Save, true, false, false, Mode::DressUp, kCherry},
        BackCase{"MakeUpUndone", Mode::MakeUp, Change::Lipstick, Reply::DontSave, true, false, false, Mode::DressUp, 0},
        BackCase{"MakeUpQuestionClosed", Mode::MakeUp, Change::Lipstick, Reply::Close, true, false, false, Mode::MakeUp, kCherry}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

// The caret separates the fields of the card text, so one typed into the name would shift the
// outfit to a wrong field. "Mi^a" therefore has to become "Mia" before it is stored.
TEST_F(StudioTest, SavingWritesTheCardWithTheCleanNameAndTheOutfit) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    TapCell("type_4");
    TapCell(fmt::format("shop_{}", kTeeShop));
    ASSERT_TRUE(h().TapNode(view->inputName->node()));
    // Empties the field first, so that the old name does not run into the typed one.
    view->inputName->SetTextWithoutNotify("");
    view->inputName->OnTextInput("Mi^a");
    view->inputName->OnKeyDown(SDLK_RETURN);
    h().Step();
    EXPECT_EQ(view->inputName->text(), "Mia");
    TapPath("goUI/btnBack");
    h().StepSeconds(0.5f);
    Capture("dressup_save_question.png");
    Answer("btn2");
    const std::string text = CardText();
    EXPECT_EQ(text.rfind("1^Mia^", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "_^");
    auto card = Storage::GetRoleEditData(1);
    ASSERT_TRUE(card && card->RoleData);
    EXPECT_EQ(card->RoleData->dicBodyID.Get(GoodsType::Top, 0), kTee1);
    EXPECT_EQ(card->RoleName, "Mia");
}

// "^^" has nothing left once the carets are removed, so it is treated like an empty name and the
// stored one returns.
TEST_F(StudioTest, AnEmptyNameShowsTheSavedOneAgain) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    view->OnEditNameFinish("");
    EXPECT_EQ(view->inputName->text(), "Model1");
    view->OnEditNameFinish("^^");
    EXPECT_EQ(view->inputName->text(), "Model1");
}

// The planted text has a name but an empty outfit field. The name must survive, while the girl
// gets the default outfit.
TEST_F(StudioTest, AnUnreadableOutfitOpensTheDefaultGirlAndSavingRepairsTheCard) {
    Storage::AddRoleEditData();
    // Overwrites the card that was just added, which has id 1, so the list still names it and only
    // its text is damaged.
    eng::Prefs::SetString(Storage::Key("role_edit_data") + "1", "1^Ruby^^");
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "没有可读的人物数据"));
    EXPECT_EQ(view->inputName->text(), "Ruby");
    EXPECT_GT(WornIn(GoodsType::Body), 0);
    TapPath("goUI/btnBack");
    // Nothing was edited here, yet the question must appear, because its save button is what
    // repairs the card.
    ASSERT_TRUE(Prompt());
    Answer("btn2");
    auto card = Storage::GetRoleEditData(1);
    ASSERT_TRUE(card && card->RoleData);
    EXPECT_EQ(card->RoleName, "Ruby");
    // A default-constructed RoleBodyData is the measure: the repaired card holds exactly that
    // outfit.
    EXPECT_EQ(card->RoleData->dicBodyID, RoleBodyData().dicBodyID);
}

}  // namespace
}  // namespace studiotest
