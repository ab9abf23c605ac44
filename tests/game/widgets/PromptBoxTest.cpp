/*
 * Drives the prompt box through ViewManager and checks what it shows and which answer its caller
 * gets. The fixture builds a scene with a GameHub that knows the view, Ask opens the box and lets
 * the pop-in run, and a tap starts the closing. The answer arrives only after more time is
 * stepped, so the tests step 0.45 s between a tap and the check of its answer. The same box object
 * serves later openings, which is why pointers to it and its labels are kept across them.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/render/Font.hpp"
#include "game/GameBoot.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/WidgetsComponents.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/support/GameStatics.hpp"

#include <optional>

namespace {

/// The prompt box as callers reach it: through the screen manager, on the pop-up layer.
class PromptBoxTest : public SceneTest {
protected:
    // Game statics and preferences are cleared before the scene exists, so no test sees what an
    // earlier one left. The preferences open in memory and leave no file behind. The component
    // factory is filled before the base set-up runs.
    void SetUp() override {
        ResetGameStatics();
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        RegisterGameComponents(eng::ComponentFactory::Instance());
        RegisterWidgetsComponents(eng::ComponentFactory::Instance());
        SceneTest::SetUp();
        // Something behind the dim, so the captures show the box as the player sees it.
        eng::Node* behind = scene().CreateNode("behind");
        behind->rect.Stretch();
        behind->AddComponent<eng::Canvas>();
        behind->AddComponent<eng::Image>()->sprite = eng::Resources::LoadSprite("BackGround/bedroom");
        eng::Node* hubNode = scene().CreateNode("GameHub");
        hubNode->rect.Stretch();
        auto* hub = hubNode->AddComponent<GameHub>();
        // Tells the hub which layer the view belongs to. The entry is in place before the first
        // step, and the manager is fetched after it.
        hub->_viewCache = {{"PromptBoxView", ViewDepth::PopUI}};
        h().Step();
        vm_ = &ViewManager::Instance();
    }
    // Runs in the reverse order of the set-up: the base tear-down comes while the game statics and
    // preferences are still there.
    void TearDown() override {
        SceneTest::TearDown();
        ResetGameStatics();
        eng::Prefs::Reset();
    }

    /// Opens the box with a request whose answers are recorded, and lets it pop in.
    PromptBoxView* Ask(std::shared_ptr<PromptBoxViewData> data) {
        // Fills in the recording callback only when the request has none, and writes it into the
        // caller's own record. A request that must stay without a callback cannot go through here.
        if (!data->Callback) data->Callback = [this](PromptButton pressed) { answers_.push_back(pressed); };
        // Null on later openings, because OpenView hands out the screen only the first time. Tests
        // keep the pointer from their first call.
        auto* box = vm_->OpenView<PromptBoxView>(data);
        h().StepSeconds(0.6f);
        return box;
    }
    // A new record on each call, so a test can change its copy freely. The close cross and the
    // one-button mode are left at their defaults.
    static std::shared_ptr<PromptBoxViewData> TwoButtons() {
        auto d = std::make_shared<PromptBoxViewData>();
        d->Content = "Delete this character?";
        d->btn1Text = "No";
        d->btn1Color = popBtnColorType::blue;
        d->btn2Text = "Yes";
        d->btn2Color = popBtnColorType::red;
        return d;
    }
    // A button carries its backgrounds as child nodes and shows a colour by activating one of
    // them. The named child must exist, since the result of Find is used directly.
    static bool Shown(const eng::Ref<eng::Button>& b, const char* child) { return b->node().Find(child)->activeSelf(); }
    static eng::Color Label(const eng::Ref<eng::Button>& b) { return b->node().Find("text")->GetComponent<eng::Text>()->color; }

    ViewManager* vm_ = nullptr;
    std::vector<PromptButton> answers_;
};

// The same values that TextWidgetsTest expects for labels on red and blue button pictures.
constexpr eng::Color kRedLabel = eng::Color::Bytes(0x68, 0x35, 0x3C);
constexpr eng::Color kBlueLabel = eng::Color::Bytes(0x34, 0x4C, 0x6B);

TEST_F(PromptBoxTest, TwoButtonsAnswerWithThePressedButtonAfterPoppingOut) {
    PromptBoxView* box = Ask(TwoButtons());
    ASSERT_TRUE(box);
    // Full scale means the pop-in has finished within the time Ask steps.
    EXPECT_EQ(box->node().rect.localScale.x, 1.f);
    EXPECT_EQ(box->txtContent->text(), "Delete this character?");
    EXPECT_FALSE(box->btnClose->node().activeSelf());
    EXPECT_TRUE(Shown(box->btn1, "blue"));
    EXPECT_FALSE(Shown(box->btn1, "red"));
    EXPECT_TRUE(Shown(box->btn2, "red"));
    EXPECT_FALSE(Shown(box->btn2, "blue"));
    EXPECT_EQ(Label(box->btn1), kBlueLabel);
    EXPECT_EQ(Label(box->btn2), kRedLabel);
    EXPECT_EQ(box->btn1->node().Find("text")->GetComponent<eng::Text>()->text(), "No");
    ASSERT_TRUE(h().CaptureTo(CapturePath("promptbox_two.png")));

    // Both taps land, but only the first may count: after the closing, answers_ must hold btn2
    // alone.
    ASSERT_TRUE(h().TapNode(box->btn2->node()));
    ASSERT_TRUE(h().TapNode(box->btn1->node())) << "a second tap while it pops out";
    EXPECT_TRUE(answers_.empty()) << "the answer comes after the close preset";
    h().StepSeconds(0.45f);
    EXPECT_EQ(answers_, (std::vector<PromptButton>{PromptButton::btn2}));
    EXPECT_EQ(box->GetStatu(), ViewStatu::关闭);
    EXPECT_FALSE(box->node().activeSelf());

    // Reused on the next request: its own answer, once.
    EXPECT_EQ(Ask(TwoButtons()), nullptr) << "later openings return no new screen";
    // The null above does not mean a refusal, as the box is open again.
    EXPECT_EQ(box->GetStatu(), ViewStatu::开启);
    ASSERT_TRUE(h().TapNode(box->btn1->node()));
    h().StepSeconds(0.45f);
    // answers_ is not cleared between the openings, so a callback left over from the first request
    // would show up as an extra entry.
    EXPECT_EQ(answers_, (std::vector<PromptButton>{PromptButton::btn2, PromptButton::btn1}));
}

// The save question in German, the widest answers of the table: each button holds its label on
// one line, clear of the button's rounded ends.
TEST_F(PromptBoxTest, TheGermanSaveQuestionKeepsEachAnswerOnOneLineInsideItsButton) {
    auto table = LanguageConfig::Load();
    ASSERT_TRUE(table);
    // A missing code gives an empty string instead of a crash. The assertion on btn1Text below
    // then stops the test before it measures the wrong words.
    auto text = [&](const char* code) {
        const std::string* t = table->Find(code, LangID::德文);
        return t ? *t : std::string();
    };
    auto d = std::make_shared<PromptBoxViewData>();
    d->Content = text("10087");
    d->btn1Text = text("10092");
    d->btn1Color = popBtnColorType::red;
    d->btn2Text = text("10091");
    d->btn2Color = popBtnColorType::blue;
    // The test is only worth its name with this long caption, so another wording in the table ends
    // it here.
    ASSERT_EQ(d->btn1Text, "Nicht speichern");
    PromptBoxView* box = Ask(d);
    ASSERT_TRUE(box);
    ASSERT_TRUE(h().CaptureTo(CapturePath("promptbox_de_save.png")));
    for (const eng::Ref<eng::Button>* b : {&box->btn1, &box->btn2}) {
        const eng::Node& button = (*b)->node();
        const eng::Text& label = *button.Find("text")->GetComponent<eng::Text>();
        const eng::Rect r = label.node().LocalRect();
        // Repeats the label's own layout by hand: a wrap width only if the label wraps, otherwise
        // 0 for none. FitSize then picks the size for the label's rectangle, and it must be set
        // before the lines and the width are measured.
        eng::TextLayoutRequest req{label.text(), label.fontSize, label.bold, label.wrap ? int(r.w) : 0, label.alignment};
        req.pixelSize = eng::FontChain::Default().FitSize(req, {int(r.w), int(r.h)}, label.minSize);
        SCOPED_TRACE(label.text());
        EXPECT_EQ(eng::FontChain::Default().Lines(req).size(), 1u);
        // Half of the width left over, which is the margin on each side of a centred label. It
        // must reach a quarter of the button's height, so a button 120 high would need 30 at each
        // end.
        const float room = (button.Size().x - float(eng::FontChain::Default().Measure(req).x)) / 2;
        EXPECT_GE(room, button.Size().y / 4) << "the label runs to the button's ends";
    }
    // These pointers stay in use after the box closes and opens again, to see whether the second
    // request resets the sizes.
    const auto* a = box->btn1->node().Find("text")->GetComponent<eng::Text>();
    const auto* b = box->btn2->node().Find("text")->GetComponent<eng::Text>();
    EXPECT_EQ(a->fontSize, b->fontSize) << "the two answers are set in one size";

    // The next question, with short answers, has them at the template's size again.
    ASSERT_TRUE(h().TapNode(box->btn2->node()));
    h().StepSeconds(0.45f);
    Ask(TwoButtons());
    // Sizes shrunk for the German answers must not stick to the reused labels.
    EXPECT_EQ(a->fontSize, 48);
    EXPECT_EQ(b->fontSize, 48);
}

// One-button mode overrides parts of the request: the background turns blue although red was asked
// for, and the second button stays hidden although it has a text. The label colour still follows
// the request.
TEST_F(PromptBoxTest, OneButtonIsBlueAloneAndAnswersAsTheFirst) {
    auto d = std::make_shared<PromptBoxViewData>();
    d->Content = "Storage permission is needed to save photos. Turn it on in the settings.";
    d->btn1Text = "OK";
    d->btn1Color = popBtnColorType::red;
    d->btn2Text = "filled anyway";
    d->isOneBtn = true;
    PromptBoxView* box = Ask(d);
    ASSERT_TRUE(box);
    EXPECT_TRUE(Shown(box->btn1, "blue"));
    EXPECT_FALSE(Shown(box->btn1, "red"));
    EXPECT_EQ(Label(box->btn1), kRedLabel) << "the label keeps the colour its value gives";
    EXPECT_FALSE(box->btn2->node().activeSelf());
    // The single button moves to the middle of the box, at x = 0.
    EXPECT_EQ(box->btn1->node().rect.anchoredPosition.x, 0.f);
    ASSERT_TRUE(h().CaptureTo(CapturePath("promptbox_one.png")));
    ASSERT_TRUE(h().TapNode(box->btn1->node()));
    h().StepSeconds(0.45f);
    EXPECT_EQ(answers_, (std::vector<PromptButton>{PromptButton::btn1}));

    // The next two-button request puts the first button back beside the second.
    vm_->OpenView<PromptBoxView>(TwoButtons());
    // Checked without stepping time, so the layout must already be right when the request is
    // taken.
    EXPECT_NE(box->btn1->node().rect.anchoredPosition.x, 0.f);
    EXPECT_TRUE(box->btn2->node().activeSelf());
}

TEST_F(PromptBoxTest, TheCrossClosesWithoutAnAnswerAndNoCallbackStillCloses) {
    auto d = TwoButtons();
    d->isShowClose = true;
    PromptBoxView* box = Ask(d);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->btnClose->node().activeSelf());
    ASSERT_TRUE(h().TapNode(box->btnClose->node()));
    h().StepSeconds(0.45f);
    // Leaving by the cross calls nothing, so the caller hears neither of the two answers.
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(box->GetStatu(), ViewStatu::关闭);

    // Goes to OpenView directly, because Ask would put a recording callback in place of the empty
    // one.
    auto silent = TwoButtons();
    silent->Callback = nullptr;
    vm_->OpenView<PromptBoxView>(silent);
    h().StepSeconds(0.6f);
    ASSERT_TRUE(h().TapNode(box->btn2->node()));
    h().StepSeconds(0.45f);
    EXPECT_EQ(box->GetStatu(), ViewStatu::关闭);
}

// A language whose two answers read alike (or are missing) still tells the caller which was meant:
// "cancel" never deletes a card.
TEST_F(PromptBoxTest, AnswersWithTheSameOrNoLabelAreStillToldApart) {
    // The labels cannot identify the answer here, so it has to come from the button itself. The
    // box is opened four times, twice for each label.
    for (const char* label : {"OK", ""}) {
        SCOPED_TRACE(label);
        answers_.clear();
        for (PromptButton pressed : {PromptButton::btn1, PromptButton::btn2}) {
            auto d = TwoButtons();
            d->btn1Text = d->btn2Text = label;
            d->Callback = [this](PromptButton p) { answers_.push_back(p); };
            // OpenAndGet returns the box on each opening, including the repeated ones where
            // OpenView gives null.
            PromptBoxView* box = vm_->OpenAndGet<PromptBoxView>(d);
            ASSERT_TRUE(box);
            h().StepSeconds(0.6f);
            ASSERT_TRUE(h().TapNode((pressed == PromptButton::btn1 ? box->btn1 : box->btn2)->node()));
            // The box must be closed before the next round, since a request made while it is open
            // is refused.
            h().StepSeconds(0.45f);
        }
        EXPECT_EQ(answers_, (std::vector<PromptButton>{PromptButton::btn1, PromptButton::btn2}));
    }
}

TEST_F(PromptBoxTest, AColourOutsideTheTwoShowsNoBackgroundAndABlueLabel) {
    auto d = TwoButtons();
    // A value outside the two the box knows: neither background is activated, and the label falls
    // back to blue.
    d->btn2Color = static_cast<popBtnColorType>(7);
    PromptBoxView* box = Ask(d);
    ASSERT_TRUE(box);
    EXPECT_FALSE(Shown(box->btn2, "red"));
    EXPECT_FALSE(Shown(box->btn2, "blue"));
    EXPECT_EQ(Label(box->btn2), kBlueLabel);
    ASSERT_TRUE(h().TapNode(box->btn2->node())) << "still pressable";
    h().StepSeconds(0.45f);
    EXPECT_EQ(answers_, (std::vector<PromptButton>{PromptButton::btn2}));
}

TEST_F(PromptBoxTest, ARequestWhileOpenIsRefusedAndTheOpenOneKeepsItsCallback) {
    PromptBoxView* box = Ask(TwoButtons());
    ASSERT_TRUE(box);
    // Records what the refused request's callback would get, apart from answers_, so the two
    // cannot be confused.
    std::vector<PromptButton> intruder;
    auto other = TwoButtons();
    other->Content = "Another question";
    other->Callback = [&](PromptButton pressed) { intruder.push_back(pressed); };
    // Starts before the refused request so that it catches the message, which says the screen is
    // already active.
    eng::LogCapture log;
    EXPECT_EQ(vm_->OpenView<PromptBoxView>(other), nullptr);
    EXPECT_TRUE(log.Contains("PromptBoxView界面已激活"));
    EXPECT_EQ(box->txtContent->text(), "Delete this character?");
    ASSERT_TRUE(h().TapNode(box->btn2->node()));
    h().StepSeconds(0.45f);
    EXPECT_EQ(answers_, (std::vector<PromptButton>{PromptButton::btn2}));
    EXPECT_TRUE(intruder.empty());
}

TEST_F(PromptBoxTest, ARecordOfAnotherTypeStillGivesADialogThatCanBeLeft) {
    // The plain base record is not one the box can use, so data() stays empty. The box must still
    // open, and its first button must close it with no callback to call.
    auto* box = vm_->OpenView<PromptBoxView>(std::make_shared<ViewData>());
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->data());
    h().StepSeconds(0.6f);
    ASSERT_TRUE(h().TapNode(box->btn1->node()));
    h().StepSeconds(0.45f);
    EXPECT_EQ(box->GetStatu(), ViewStatu::关闭);
}

}  // namespace
