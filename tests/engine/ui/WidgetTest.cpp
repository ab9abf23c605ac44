/*
 * Drives toggles, an input field and buttons on a live scene, mostly through injected taps and
 * keys, and checks what the player would see and what the listeners hear. The widgets are built in
 * code with the uitest helpers, and their listeners append short strings to a shared log, so a
 * single comparison covers which events came, how many and in what order. Tests clear that log
 * between steps where earlier events would blur the next check. Frames are stepped after building
 * or changing widgets so that the new state is in effect before input arrives.
 */
#include "engine/core/Screen.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL.h>

#include <functional>

using namespace eng;
using uitest::AddBox;
using uitest::AddButton;
using uitest::AddCanvas;

namespace {

using Strings = std::vector<std::string>;

// The nodes and components belong to the scene; the row just points at them. The listeners hold a
// reference to the row, so it must stay at its address for as long as the toggles can raise
// events.
struct ToggleRow {
    Node* canvas = nullptr;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;  // A, B, C side by side
    Strings log;                   // "A:1" = A switched on, with notification
};

// The boxes are 200 wide and start at x = 100, 400 and 700, which leaves gaps of 100, so a tap on
// one cannot hit its neighbour. The listener is added last, after the graphic and the group are
// set, so the set-up itself leaves no entries in the log.
void MakeToggles(Scene& scene, ToggleRow& row) {
    row.canvas = AddCanvas(scene, "canvas");
    row.group = row.canvas->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        std::string name(1, char('A' + i));
        Node* n = AddBox(row.canvas, name, {100.f + 300.f * float(i), 800}, {200, 200});
        n->AddComponent<Image>();
        Node* check = n->AddChild("Check");
        check->rect.Stretch();
        auto* mark = check->AddComponent<Image>();
        // The mark covers the whole box and lies above it. Taking it out of raycasts leaves the
        // toggle's own image as the target.
        mark->raycastTarget = false;
        auto* t = n->AddComponent<Toggle>();
        t->SetGraphic(mark);
        t->SetGroup(row.group);
        // The name is copied because the loop variable is gone by the time the toggle changes; the
        // row is captured by reference so that the entries reach the caller's log.
        t->onValueChanged.AddListener([&row, name](bool on) { row.log.push_back(name + (on ? ":1" : ":0")); });
        row.toggles.push_back(t);
    }
}

}  // namespace

using Widgets = SceneTest;

TEST_F(Widgets, ToggleGroupSwitchesTheOldOneOffFirstAndKeepsTheLastOneOn) {
    ToggleRow row;
    MakeToggles(scene(), row);
    Toggle *a = row.toggles[0], *b = row.toggles[1], *c = row.toggles[2];
    // Set silently, so the log is still empty when the first tap is compared with an exact list.
    a->SetIsOnWithoutNotify(true);
    h().Step();

    ASSERT_TRUE(h().Tap("canvas/B"));
    EXPECT_EQ(row.log, (Strings{"A:0", "B:1"})) << "A's off comes before B's on";
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->graphic()->enabled()) << "the check mark follows the value";
    EXPECT_TRUE(b->graphic()->enabled());

    row.log.clear();
    ASSERT_TRUE(h().Tap("canvas/B"));
    EXPECT_TRUE(b->isOn()) << "without allow-switch-off the last toggle that is on stays on";
    EXPECT_TRUE(row.log.empty()) << "a refused tap raises nothing";

    b->SetIsOn(true);
    EXPECT_TRUE(row.log.empty()) << "setting the value it has raises nothing";

    row.group->allowSwitchOff = true;  // changeable at run time
    ASSERT_TRUE(h().Tap("canvas/B"));
    EXPECT_EQ(row.log, (Strings{"B:0"}));
    EXPECT_FALSE(row.group->AnyTogglesOn());
    h().Step(30);
    EXPECT_FALSE(row.group->AnyTogglesOn()) << "a group never switches a toggle on by itself";

    row.log.clear();
    // C is switched on while its node is inactive, and it still counts as a member: the silent set
    // of A below has to switch it off, without a "C:0" entry.
    c->node().SetActive(false);
    c->SetIsOn(true);
    EXPECT_EQ(row.log, (Strings{"C:1"})) << "a notified set works on an inactive toggle";
    a->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(c->isOn()) << "a silent set still keeps one toggle on in the group";
    EXPECT_EQ(row.log, (Strings{"C:1"})) << "and raises nothing";
}

TEST_F(Widgets, ToggleMembershipCheckMarkAndInteractableChangeAtRunTime) {
    ToggleRow row;
    MakeToggles(scene(), row);
    Toggle *a = row.toggles[0], *b = row.toggles[1], *c = row.toggles[2];
    a->SetIsOn(true);
    // Outside the group, B can be on together with A. That prepares the conflict which rejoining
    // has to settle.
    b->SetGroup(nullptr);
    b->SetIsOn(true);
    EXPECT_TRUE(a->isOn()) << "B left the group";
    EXPECT_EQ(row.group->toggles().size(), 2u);

    // Joining while on switches the group's other toggle off.
    row.log.clear();
    // The newcomer wins: A goes off and reports it, while B keeps its value and so raises nothing.
    b->SetGroup(row.group);
    EXPECT_EQ(row.log, (Strings{"A:0"}));

    // A new check mark shows the current value at once; the old one is left alone.
    Image* old = static_cast<Image*>(b->graphic());
    Node* star = b->node().AddChild("Star");
    auto* mark = star->AddComponent<Image>();
    // Disabled beforehand, so that finding it enabled afterwards proves SetGraphic applied the
    // value. The old mark then stays enabled while B goes off, since the toggle drives just its
    // current graphic.
    mark->SetEnabled(false);
    b->SetGraphic(mark);
    EXPECT_TRUE(mark->enabled());
    b->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark->enabled());
    EXPECT_TRUE(old->enabled());

    row.log.clear();
    c->interactable = false;
    h().Step();
    // Tap succeeds although the toggle ignores it, so its result says nothing about whether a
    // widget reacted. The log has to show that.
    ASSERT_TRUE(h().Tap("canvas/C"));
    EXPECT_TRUE(row.log.empty());
    c->interactable = true;
    // The group sits on the canvas, a parent of C, and C's own flag is on again. Both must allow
    // interaction for the tap to count.
    row.canvas->AddComponent<CanvasGroup>()->interactable = false;
    ASSERT_TRUE(h().Tap("canvas/C"));
    EXPECT_TRUE(row.log.empty()) << "a canvas group that forbids interaction wins";
    row.canvas->GetComponent<CanvasGroup>()->interactable = true;
    ASSERT_TRUE(h().Tap("canvas/C"));
    EXPECT_EQ(row.log, (Strings{"C:1"}));
}

// Button and field write to the same log, which is what makes the order of events across the two
// widgets visible.
TEST_F(Widgets, TapOnAButtonWhileAFieldHasFocusEndsTheEditBeforeTheClick) {
    Node* canvas = AddCanvas(scene(), "canvas");
    Strings log;
    AddButton(canvas, "button", {100, 400}, {300, 150}, log);
    Node* fieldNode = AddBox(canvas, "field", {100, 1000}, {800, 150});
    fieldNode->AddComponent<Image>();
    auto* field = fieldNode->AddComponent<InputField>();
    Node* label = fieldNode->AddChild("Text");
    label->rect.Stretch();
    field->textComponent = Ref<Text>(label->AddComponent<Text>());
    Node* hint = fieldNode->AddChild("Placeholder");
    hint->rect.Stretch();
    auto* placeholder = hint->AddComponent<Text>();
    field->placeholder = Ref<Graphic>(placeholder);
    field->characterLimit = 5;
    field->onValueChanged.AddListener([&](const std::string& v) { log.push_back("value:" + v); });
    field->onEndEdit.AddListener([&](const std::string& v) { log.push_back("end:" + v); });
    h().Step();

    ASSERT_TRUE(h().Tap("canvas/field"));
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(h().app().events().selected(), field);
    h().app().InjectText("Mi");
    // "Mi" uses two of the five characters; "a", the space and the "a" of "and" fill the other
    // three, giving "Mia a". The two backspaces then take off the last "a" and the space.
    h().app().InjectText("a\x01 and more");  // a control character is dropped, the limit cuts the rest
    EXPECT_EQ(field->text(), "Mia a");
    h().app().InjectKey(SDLK_BACKSPACE);
    h().app().InjectKey(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "Mia");
    // Uncommitted input is handed straight to the field here. It hides the placeholder and is
    // drawn after the value, yet text() stays unchanged.
    field->OnTextEditing("ちゃん");
    EXPECT_EQ(field->composition(), "ちゃん");
    EXPECT_FALSE(placeholder->enabled());
    // A search instead of an exact match, because the displayed text may also hold a caret during
    // the edit.
    EXPECT_NE(field->textComponent->text().find("Miaちゃん"), std::string::npos) << "the composition is shown";
    EXPECT_EQ(field->text(), "Mia") << "but is not part of the value";

    log.clear();
    ASSERT_TRUE(h().Tap("canvas/button"));
    EXPECT_EQ(log, (Strings{"end:Mia", "button"})) << "the end edit comes before the click";
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->textComponent->text(), "Mia") << "no caret or composition once the edit ended";

    // Return ends the edit too; an emptied field shows its placeholder.
    ASSERT_TRUE(h().Tap("canvas/field"));
    field->SetText("");
    EXPECT_TRUE(placeholder->enabled());
    // Clears what SetText may have raised, so that the list holds just what Return causes.
    log.clear();
    h().app().InjectKey(SDLK_RETURN);
    EXPECT_EQ(log, (Strings{"end:"}));
    EXPECT_EQ(h().app().events().selected(), nullptr);
}

TEST_F(Widgets, ATapLandsOnTheTopmostTargetOnly) {
    // {what is on top, what hides it or lets input through, expected receiver}
    struct Case {
        const char* name;
        // Runs once both buttons stand and before the frame that precedes the tap, so a case can
        // alter either button or either canvas.
        std::function<void(Node* low, Node* high, Node* lowCanvas, Node* highCanvas)> setup;
        Strings expected;
    };
    const Case cases[] = {
        {"later sibling", [](Node*, Node*, Node*, Node*) {}, {"top"}},
        {"hidden top", [](Node*, Node* top, Node*, Node*) { top->SetActive(false); }, {"bottom"}},
        {"hidden both", [](Node* low, Node* top, Node*, Node*) { low->SetActive(false); top->SetActive(false); }, {}},
        {"hidden parent", [](Node*, Node*, Node* lowCanvas, Node* highCanvas) { lowCanvas->SetActive(false); highCanvas->SetActive(false); }, {}},
        {"top lets rays through",
         [](Node*, Node* top, Node*, Node*) { top->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {"bottom"}},
        {"higher canvas first in hierarchy",
         [](Node*, Node*, Node* lowCanvas, Node* highCanvas) {
             // Both canvases start at order 0, where the later one wins. Orders 5 and 1 reverse
             // that, so sorting order must outrank the position in the hierarchy.
             lowCanvas->GetComponent<Canvas>()->sortingOrder = 5;
             highCanvas->GetComponent<Canvas>()->sortingOrder = 1;
         },
         {"bottom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings log;
        Node* lowCanvas = AddCanvas(scene(), "low", 0);
        Node* highCanvas = AddCanvas(scene(), "high", 0);
        // "bottom" is a button on the first canvas; "top" covers it on a canvas that draws later.
        Node* bottom = &AddButton(lowCanvas, "bottom", {200, 200}, {400, 400}, log)->node();
        Node* top = &AddButton(highCanvas, "top", {300, 300}, {400, 400}, log)->node();
        c.setup(bottom, top, lowCanvas, highCanvas);
        h().Step();
        // The bottom button spans 200 to 600 on both axes and the top one 300 to 700, so (450,
        // 450) lies inside both and the stacking alone decides.
        h().TapAt(Screen::WorldToPixelPoint({450, 450}));
        EXPECT_EQ(log, c.expected);
        // The click listeners refer to this round's log, so both canvases go, and a frame passes,
        // before it leaves scope. It also keeps old buttons from catching the next case's tap.
        Node::Destroy(lowCanvas);
        Node::Destroy(highCanvas);
        h().Step();
    }
}

TEST_F(Widgets, ButtonTintsWhilePressedAndWhenDisabled) {
    Node* canvas = AddCanvas(scene(), "canvas");
    Strings log;
    Button* b = AddButton(canvas, "button", {100, 400}, {300, 150}, log);
    auto* img = b->node().GetComponent<Image>();
    img->color = Color(1, 0.5f, 0, 1);
    b->colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    b->colors.disabled = {1, 1, 1, 0.5f};
    h().Step();
    // Down and up are sent apart with a frame between them, because a complete tap would leave no
    // moment to see the pressed colour.
    h().app().InjectPointerDown(0, h().PixelOf(b->node()));
    h().Step();
    // The state colour multiplies the base channel by channel: (1, 0.5, 0) times 0.5 gives (0.5,
    // 0.25, 0), and alpha stays 1.
    EXPECT_EQ(img->color, Color(0.5f, 0.25f, 0, 1));
    h().app().InjectPointerUp(0, h().PixelOf(b->node()));
    h().Step();
    EXPECT_EQ(img->color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(log, (Strings{"button"}));

    img->color = Color(0, 0, 1, 1);  // the game recolours the button: that is the new base
    b->interactable = false;
    h().Step();
    EXPECT_EQ(img->color, Color(0, 0, 1, 0.5f));
    // The blue must come back at full alpha: a tint that was written into the base would leave it
    // at 0.5.
    b->interactable = true;
    h().Step();
    EXPECT_EQ(img->color, Color(0, 0, 1, 1));

    // Listeners can be removed one by one or all at once.
    int extra = b->onClick.AddListener([&] { log.push_back("extra"); });
    b->Press();
    b->onClick.RemoveListener(extra);
    b->Press();
    b->onClick.RemoveAllListeners();
    b->Press();
    // The first "button" is from the tap above. The first Press adds "button" and "extra" in the
    // order the listeners were added, the second just "button", and the third nothing.
    EXPECT_EQ(log, (Strings{"button", "button", "extra", "button"}));
}
