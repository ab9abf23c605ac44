/*
 * Drives the settings screen and the rating pop-up with simulated taps on a booted home screen,
 * then checks what storage, the audio, the toast and the device's list of opened addresses hold
 * afterwards. Storage is the shared state: the rating counters have to be written before the
 * settings open, because the star box is expected to match them at that moment. Delayed effects,
 * such as the follow-up to a star press or the end of a click sound, are reached by stepping
 * simulated time before checking.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/ReputationView.hpp"
#include "game/home/SettingView.hpp"
#include "game/shell/AudioView.hpp"
#include "game/home/repuBox.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/shell/Utils.hpp"
#include "game/widgets/ToastTip.hpp"
#include "game/widgets/NoticesView.hpp"
#include "game/widgets/inputWidthAdaptive.hpp"
#include "tests/game/home/HomeFixture.hpp"

namespace {

class SettingsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        QuietHome();
        Boot();
    }
    // Closes settings that are still open first, so the screen is opened again under the current
    // storage values, and goes through the menu's own button. Null means there was no menu or the
    // tap failed.
    SettingView* OpenSettings() {
        if (IsOpen("SettingView")) Global::VM->CloseView("SettingView");
        MenuView* menu = View<MenuView>();
        if (!menu || !h().TapNode(menu->btnSetting->node())) return nullptr;
        h().StepSeconds(0.1f);
        return View<SettingView>();
    }
    // Both nodes must be active up the whole tree, since either one switched off hides the box;
    // after five stars the box switches off its own node.
    bool BoxShown(SettingView* s) { return s->RepuView->activeInHierarchy() && s->repu->node().activeInHierarchy(); }
    // Star nodes are named by a zero-based index: Star(box, 3) is the fourth star, and pressing it
    // stores 4.
    eng::Node* Star(repuBox* box, int i) { return box->starsBox->Find(std::to_string(i)); }
    /// What the toast shows; "" when nothing.
    static std::string Toast() { return ToastTip::Current() ? ToastTip::Current()->Shown() : "<no toast>"; }
    /// Types `text` into the name field and ends the edit in the same frame.
    void TypeName(SettingView* s, const std::string& text) {
        // No change notification is sent, so what the checks see comes from SubmitInputName, the
        // end of the edit.
        s->inputField->SetTextWithoutNotify(text);
        s->SubmitInputName();
        h().Step(3);
    }
};

TEST_F(SettingsTest, StarBoxConditionTable) {
    struct Case {
        int open, last, count;
        bool shown;
    };
    // The rows fit one rule: opened exactly once, last rating under five stars, fewer than two
    // ratings so far. {1,3,1} passes on all three; {1,5,1} fails on the stars, {1,3,2} on the
    // count and {2,0,0} on the openings.
    const Case cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {1, 3, 1, true}, {1, 5, 1, false},
                          {1, 3, 2, false}, {2, 0, 0, false}, {1, 4, 0, true}};
    for (const auto& c : cases) {
        // A Storage accessor writes when given an argument and reads without one. All three
        // counters are written for each row, so nothing carries over from the row before.
        Storage::RepuOpenCount(c.open);
        Storage::LastRepuSeleStar(c.last);
        Storage::RepuSeleCount(c.count);
        EXPECT_EQ(SettingView::ShowsStarBox(), c.shown) << c.open << "," << c.last << "," << c.count;
        SettingView* s = OpenSettings();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(BoxShown(s), c.shown) << "shown exactly when the condition holds";
    }
}

TEST_F(SettingsTest, HeadPickerStoresThePickAndTheMenuShowsIt) {
    SettingView* s = OpenSettings();
    ASSERT_NE(s, nullptr);
    const auto before = Storage::GetPlayerInfoData().playIconID;
    ASSERT_TRUE(h().TapNode(s->MyAvatar->node()));
    EXPECT_TRUE(s->AvatarListView->activeSelf());
    ASSERT_EQ(s->avatarParent->childCount(), 19u);
    // Confirming without a pick keeps the stored head.
    ASSERT_TRUE(h().TapNode(s->seleAvatar->node()));
    EXPECT_EQ(Storage::GetPlayerInfoData().playIconID, before);
    ASSERT_TRUE(h().TapNode(s->MyAvatar->node()));
    // Child 3 stands for head 1003, so the order of the children matters to the id and the sprite
    // name expected below.
    ASSERT_TRUE(h().TapNode(*s->avatarParent->child(3)));
    EXPECT_TRUE(s->avatarParent->child(3)->Find("sele")->activeSelf());
    h().StepSeconds(0.2f);
    ASSERT_TRUE(Capture("settings_head_picker.png"));
    ASSERT_TRUE(h().TapNode(s->seleAvatar->node()));
    EXPECT_EQ(Storage::GetPlayerInfoData().playIconID, 1003);
    EXPECT_FALSE(s->AvatarListView->activeSelf());
    // The menu was not reopened, so its picture has to follow the confirm by itself.
    MenuView* menu = View<MenuView>();
    ASSERT_NE(menu->imgHeadIcon->sprite, nullptr);
    EXPECT_EQ(menu->imgHeadIcon->sprite->name, "Head/head_1003");
}

TEST_F(SettingsTest, NamesAreFilteredBeforeTheyAreStored) {
    SettingView* s = OpenSettings();
    ASSERT_NE(s, nullptr);
    // The exclamation mark is dropped and the field is rewritten to the stored form. The label
    // pads this short name with trailing spaces, so its text differs from the stored name.
    TypeName(s, "Lu!");
    EXPECT_EQ(Storage::GetPlayerInfoData().playerName, "Lu");
    EXPECT_EQ(s->inputField->text(), "Lu");
    EXPECT_EQ(s->nameWidget->theText->text(), "Lu            ");
    h().StepSeconds(0.2f);
    ASSERT_TRUE(Capture("settings_name_2.png"));
    // The symbol goes while all twelve letters stay, so filtering must not shorten a name of this
    // length.
    TypeName(s, "Alexandrinaa☺");
    EXPECT_EQ(Storage::GetPlayerInfoData().playerName, "Alexandrinaa");
    h().StepSeconds(0.2f);
    ASSERT_TRUE(Capture("settings_name_12.png"));
    TypeName(s, "   ");
    // The name is drawn at random, so the check is that one was stored and that the field shows
    // the same one.
    const std::string random = Storage::GetPlayerInfoData().playerName;
    EXPECT_FALSE(random.empty()) << "a name of spaces draws a random girl name";
    EXPECT_EQ(s->inputField->text(), random);
}

// The longest names, in the widest letters: the display shrinks them to stay in the name box, and
// the edit mark beside them stays inside it too, clear of its rounded end.
TEST_F(SettingsTest, TheLongestNameAndItsPencilStayInsideTheNameBox) {
    SettingView* s = OpenSettings();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->nameWidget && s->nameWidget->theText);
    eng::Text& label = *s->nameWidget->theText;
    eng::Node* pencil = label.node().Find("edit");
    ASSERT_TRUE(pencil);
    const eng::Node& box = s->nameWidget->node();
    // Maps both ends of a node's local rectangle to world x, so the box, the label and the pencil
    // can be compared although they sit at different levels of the tree. Using x alone assumes no
    // rotation.
    auto edges = [](const eng::Node& n) {
        const eng::Rect r = n.LocalRect();
        const eng::Affine m = n.LocalToWorld();
        return std::make_pair(m.Apply({r.x, 0}).x, m.Apply({r.XMax(), 0}).x);
    };
    for (const char* name : {"WWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓韓"}) {
        SCOPED_TRACE(name);
        TypeName(s, name);
        h().StepSeconds(0.2f);
        const auto [boxLeft, boxRight] = edges(box);
        const auto [textLeft, textRight] = edges(label.node());
        const auto [penLeft, penRight] = edges(*pencil);
        eng::TextLayoutRequest req{label.text(), label.fontSize, label.bold, 0, label.alignment};
        // Long text is shrunk, so measuring at the nominal fontSize would give a width that is not
        // the one displayed. The size fitted to the label's own box is used instead, with minSize
        // passed as its limit.
        req.pixelSize = eng::FontChain::Default().FitSize(req, {int(textRight - textLeft), int(label.node().Size().y)}, label.minSize);
        const float ink = float(eng::FontChain::Default().Measure(req).x);
        EXPECT_LE(textLeft + ink, penLeft) << "the name runs under the pencil";
        EXPECT_LE(penRight + 20, boxRight) << "the pencil leaves the name box";
        EXPECT_GE(textLeft, boxLeft + 20);
    }
    ASSERT_TRUE(Capture("settings_name_longest.png"));
}

TEST_F(SettingsTest, SwitchesStoreAndMusicFollowsAtOnce) {
    SettingView* s = OpenSettings();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(Global::A && Global::A->_audioMusic);
    EXPECT_FLOAT_EQ(Global::A->_audioMusic->volume, 1.f);
    h().StepSeconds(2);  // earlier effects have finished
    ASSERT_TRUE(Global::A->_playCache.empty());
    // The sound is still on here, so this press leaves one effect in the cache; without that, the
    // empty cache after a later press would prove nothing.
    ASSERT_TRUE(h().TapNode(s->btnMusic->node()));
    EXPECT_EQ(Global::A->_playCache.size(), 1u) << "a tap clicks while the sound is on";
    EXPECT_FALSE(Storage::Music());
    EXPECT_FLOAT_EQ(Global::A->_audioMusic->volume, 0.f) << "the music falls silent at once";
    EXPECT_FALSE(s->btnMusic->node().Find("on")->activeSelf());
    ASSERT_TRUE(h().TapNode(s->btnSound->node()));
    EXPECT_FALSE(Storage::Sound());
    // Lets any effect of the earlier presses run out, so leftovers can't be mistaken for a click
    // from the next one.
    h().StepSeconds(2);
    ASSERT_TRUE(Global::A->_playCache.empty());
    ASSERT_TRUE(h().TapNode(s->btnPrivacyPolicy->node()));
    EXPECT_TRUE(Global::A->_playCache.empty()) << "the next tap is silent";
    ASSERT_TRUE(h().TapNode(s->btnTermsOfUse->node()));
    ASSERT_EQ(device().openedUrls.size(), 2u);
    EXPECT_EQ(device().openedUrls[0], "https://example.com/atelier/policy.html");
    EXPECT_EQ(device().openedUrls[1], "https://example.com/atelier/terms.html");
}

TEST_F(SettingsTest, RatingPopUpBoardsAndOneFollowUpPerBurstOfPresses) {
    auto* view = dynamic_cast<ReputationView*>(Global::VM->OpenAndGet("ReputationView"));
    ASSERT_NE(view, nullptr);
    h().Step();
    EXPECT_EQ(Storage::RepuOpenCount(), 1);
    repuBox* box = view->node().GetComponentInChildren<repuBox>(true);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->board1->activeSelf());
    EXPECT_FALSE(box->board2->activeSelf());
    ASSERT_TRUE(Capture("rating_board_stars.png"));

    // Three stars, then four within the delay: both counted, one follow-up.
    ASSERT_TRUE(h().TapNode(*Star(box, 2)));
    // The second press comes 0.2 s after the first, before its follow-up has run. The count
    // reaches 2, while the last rating is overwritten: 3, then 4.
    h().StepSeconds(0.2f);
    ASSERT_TRUE(h().TapNode(*Star(box, 3)));
    EXPECT_EQ(Storage::RepuSeleCount(), 2);
    EXPECT_EQ(Storage::LastRepuSeleStar(), 4);
    EXPECT_TRUE(Star(box, 3)->Find("on")->activeSelf());
    EXPECT_FALSE(Star(box, 4)->Find("on")->activeSelf());
    h().StepSeconds(0.6f);
    EXPECT_FALSE(box->HasPendingFollowUp());
    EXPECT_TRUE(box->board2->activeSelf());
    ASSERT_TRUE(Capture("rating_board_feedback.png"));
    // An empty string means the toast exists and shows nothing; with no toast at all, Toast gives
    // "<no toast>" and this check fails.
    EXPECT_EQ(Toast(), "");
    box->input->SetText("More dresses please");
    ASSERT_TRUE(h().TapNode(box->btnEnter->node()));
    EXPECT_FALSE(IsOpen("ReputationView"));
    EXPECT_TRUE(device().openedUrls.empty()) << "feedback is not sent anywhere";
    EXPECT_EQ(Toast(), LanguageConfig::GetTextOrEmpty(repuBox::kFeedbackThanksText)) << "Send ends with a word of thanks";
    h().StepSeconds(0.2f);
    ASSERT_TRUE(Capture("rating_feedback_sent.png"));
}

TEST_F(SettingsTest, FiveStarsOpenTheStorePageOnce) {
    Storage::RepuOpenCount(1);
    SettingView* s = OpenSettings();
    ASSERT_TRUE(BoxShown(s));
    h().StepSeconds(0.1f);
    ASSERT_TRUE(Capture("settings_star_box.png"));
    ASSERT_TRUE(h().TapNode(*Star(s->repu.Get(), 4)));
    // This press falls within the delay of the one before, so both share one follow-up and the
    // store page opens once.
    ASSERT_TRUE(h().TapNode(*Star(s->repu.Get(), 4)));
    h().StepSeconds(0.7f);
    ASSERT_EQ(device().openedUrls.size(), 1u);
    EXPECT_EQ(device().openedUrls[0], "https://play.google.com/store/apps/details?id=" + device().packageId);
    EXPECT_FALSE(s->repu->node().activeSelf());
    EXPECT_TRUE(IsOpen("SettingView")) << "the embedded box closes only itself";
    EXPECT_EQ(Toast(), LanguageConfig::GetTextOrEmpty(repuBox::kRatingThanksText));
    ASSERT_TRUE(Capture("settings_rating_thanks.png"));
    // Five is now the last rating, which rules the box out as in the {1, 5, 1} row of the
    // condition table.
    EXPECT_FALSE(BoxShown(OpenSettings()));
}

TEST_F(SettingsTest, FiveStarsWithNoStoreToOpenSaySoRatherThanThankingForAPageNeverShown) {
    // The opening fails but the device still records the address, so the list shows the attempt
    // and the toast shows its outcome.
    device().openUrlWorks = false;
    auto* view = dynamic_cast<ReputationView*>(Global::VM->OpenAndGet("ReputationView"));
    ASSERT_NE(view, nullptr);
    h().Step();
    repuBox* box = view->node().GetComponentInChildren<repuBox>(true);
    ASSERT_TRUE(h().TapNode(*Star(box, 4)));
    h().StepSeconds(0.6f);
    EXPECT_EQ(device().openedUrls.size(), 1u);
    EXPECT_FALSE(IsOpen("ReputationView"));
    EXPECT_EQ(Toast(), LanguageConfig::GetTextOrEmpty(repuBox::kStoreUnavailableText));
    EXPECT_EQ(Storage::LastRepuSeleStar(), 5) << "the stars count all the same";
}

TEST_F(SettingsTest, NoticeGoesToTheOnlineRewardsAndIsNotOfferedAgainToday) {
    Storage::IsOpenedNoticesView(false);
    Global::VM->OpenView("NoticesView");
    h().StepSeconds(0.5f);
    ASSERT_TRUE(Capture("notice.png"));
    EXPECT_TRUE(Storage::IsOpenedNoticesView());
    EXPECT_FALSE(Storage::openGameIsShowNoticesView);
    auto* notice = View<NoticesView>();
    ASSERT_TRUE(h().TapNode(notice->btnGo->node()));
    EXPECT_FALSE(IsOpen("NoticesView"));
    EXPECT_TRUE(IsOpen("OnlineRewardView"));
    EXPECT_EQ(StandIn("OnlineRewardView")->opens.size(), 1u);
}

}  // namespace
