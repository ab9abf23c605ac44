/*
 * Builds small UI trees in a live scene, lets the layout components run, and checks the rectangles
 * and scroll positions they produce. Layout happens either in the frame run by h().Step() or at
 * once through ForceRebuild, so a check has to come after one of these. Group results are compared
 * in coordinates measured from the parent's top-left corner with y down, while the scene itself
 * has y up. The scroll test sends pointer input through the app, turning world points into pixels
 * first.
 */
#include "engine/core/Screen.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/TestSupport.hpp"

#include <functional>

using namespace eng;
using uitest::AddBox;
using uitest::AddButton;
using uitest::AddCanvas;

namespace {

using Strings = std::vector<std::string>;

/// A child's rectangle measured from its parent's top-left corner, y down: {x, y, w, h}.
Rect FromTopLeft(const Node& child) {
    // The child must have a parent, as the pointer is dereferenced unchecked.
    const Node& parent = *child.parent();
    Rect pr = parent.LocalRect();
    Rect cr = child.LocalRect();
    Affine m = child.LocalToParent();
    // The child's top-left corner is taken in its own space and moved into the parent's, then y is
    // flipped by measuring down from the parent's top edge. With the parent's top at 400 and the
    // child's at 370, the result is y = 30.
    Vec2 tl = m.Apply({cr.x, cr.YMax()});
    return {tl.x - pr.x, pr.YMax() - tl.y, child.Size().x, child.Size().y};
}

::testing::AssertionResult Near(const Rect& got, const Rect& want) {
    auto close = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    if (close(got.x, want.x) && close(got.y, want.y) && close(got.w, want.w) && close(got.h, want.h))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got {" << got.x << ", " << got.y << ", " << got.w << ", " << got.h
                                         << "}, want {" << want.x << ", " << want.y << ", " << want.w << ", " << want.h
                                         << "}";
}

}  // namespace

using Layout = SceneTest;

TEST_F(Layout, GroupsPlaceChildrenWithSpacingPaddingAndAlignment) {
    // A 600 x 400 group (padding left 10, right 20, top 30, bottom 40) with three children of
    // 100 x 50, 120 x 60 and 140 x 70.
    struct Case {
        const char* name;
        std::function<void(Node&)> addGroup;
        std::vector<Rect> expected;
    };
    auto vertical = [](bool controlWidth, TextAnchor align) {
        // Captures by copy, because the returned function runs long after the parameters of the
        // outer lambda are gone.
        return [=](Node& n) {
            auto* g = n.AddComponent<VerticalLayoutGroup>();
            g->padding = {10, 20, 30, 40};
            g->spacing = 5;
            g->childAlignment = align;
            // When false the children keep their own widths; when true each gets the inner width,
            // 600 - 10 - 20 = 570.
            g->childControlWidth = controlWidth;
            g->childControlHeight = false;
            g->childForceExpandWidth = true;
            g->childForceExpandHeight = false;
        };
    };
    // In the upper-left cases each y is the previous one plus height and spacing: 30, 30 + 50 + 5
    // = 85, 85 + 60 + 5 = 150. In the lower-right case the column starts at 30 + 140 = 170, and
    // right edges meet at 600 - 20 = 580, so the 100 wide child starts at x = 480.
    const Case cases[] = {
        {"vertical, sizes kept, upper left", vertical(false, TextAnchor::UpperLeft),
         {{10, 30, 100, 50}, {10, 85, 120, 60}, {10, 150, 140, 70}}},
        {"vertical, width driven", vertical(true, TextAnchor::UpperLeft),
         {{10, 30, 570, 50}, {10, 85, 570, 60}, {10, 150, 570, 70}}},
        {"vertical, lower right", vertical(false, TextAnchor::LowerRight),
         // 190 units of content in 330 of room: 140 spare below the top padding.
         {{480, 170, 100, 50}, {460, 225, 120, 60}, {440, 290, 140, 70}}},
        {"horizontal, flexible widths",
         [](Node& n) {
             auto* g = n.AddComponent<HorizontalLayoutGroup>();
             g->padding = {10, 20, 30, 40};
             g->spacing = 10;
             g->childControlWidth = true;
             g->childControlHeight = false;
             g->childForceExpandWidth = false;
             g->childForceExpandHeight = false;
             // Only the height has spare room to align in, since the flexible widths use up the
             // row. The 50 high child sits at 30 + (330 - 50) / 2 = 170.
             g->childAlignment = TextAnchor::MiddleCenter;
             // The first child asks for 100 and takes no spare room; the others share it 1 : 3.
             n.child(0)->AddComponent<LayoutElement>()->preferredWidth = 100;
             auto* e1 = n.child(1)->AddComponent<LayoutElement>();
             e1->preferredWidth = 50;
             e1->flexibleWidth = 1;
             auto* e2 = n.child(2)->AddComponent<LayoutElement>();
             // Ends up 50 + 262.5 = 312.5 wide and starts at 120 + 137.5 + 10 = 267.5, so its
             // right edge lands exactly on the padding at 580.
             e2->preferredWidth = 50;
             e2->flexibleWidth = 3;
         },
         // 570 inner - 200 preferred - 20 spacing = 350 spare: 87.5 and 262.5.
         {{10, 170, 100, 50}, {120, 165, 137.5f, 60}, {267.5f, 160, 312.5f, 70}}},
        {"grid, two columns",
         [](Node& n) {
             // The cell size replaces the children's own sizes. The second column starts at 10 +
             // 150 + 6 = 166, and the third child wraps to a row at 30 + 80 + 4 = 114.
             auto* g = n.AddComponent<GridLayoutGroup>();
             g->padding = {10, 20, 30, 40};
             g->cellSize = {150, 80};
             g->spacing = {6, 4};
             g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
             g->constraintCount = 2;
         },
         {{10, 30, 150, 80}, {166, 30, 150, 80}, {10, 114, 150, 80}}},
        {"grid, from the lower right, centred",
         [](Node& n) {
             auto* g = n.AddComponent<GridLayoutGroup>();
             g->cellSize = {100, 100};
             // Filling starts in the lower right cell and runs leftwards, then up, so the third
             // child lands above the first and the upper left cell stays empty.
             g->startCorner = GridLayoutGroup::Corner::LowerRight;
             g->childAlignment = TextAnchor::MiddleCenter;
             g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
             g->constraintCount = 2;
         },
         // A 2 x 2 block of 200 x 200 centred in 600 x 400 starts at (200, 100).
         {{300, 200, 100, 100}, {200, 200, 100, 100}, {300, 100, 100, 100}}},
    };
    Node* canvas = AddCanvas(scene(), "canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* group = AddBox(canvas, "group", {100, 100}, {600, 400});
        const Vec2 sizes[] = {{100, 50}, {120, 60}, {140, 70}};
        for (int i = 0; i < 3; ++i) AddBox(group, "c" + std::to_string(i), {0, 0}, sizes[i]);
        // AddBox places from the lower left, so a 10 high box at y = 5 in a 400 high group is 400
        // - 5 - 10 = 385 from the top, as checked below.
        Node* ignored = AddBox(group, "ignored", {5, 5}, {10, 10});
        ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
        // An inactive child must take no room. If it were counted, its height and one spacing
        // would push the lower-right column up by 15.
        AddBox(group, "hidden", {0, 0}, {10, 10})->SetActive(false);
        // Runs after the children are added, because the horizontal case attaches LayoutElements
        // to children 0 to 2.
        c.addGroup(*group);
        h().Step();  // laid out by the end-of-frame pass
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(FromTopLeft(*group->child(size_t(i))), c.expected[size_t(i)])) << "child " << i;
        EXPECT_TRUE(Near(FromTopLeft(*ignored), {5, 385, 10, 10})) << "an ignoring child keeps its place";
        // Each case needs a group with just one layout component, so the old group is removed and
        // a frame run before the next is built.
        Node::Destroy(group);
        h().Step();
    }
}

TEST_F(Layout, ForceRebuildAndContentSizeFitterFollowTheContent) {
    Node* canvas = AddCanvas(scene(), "canvas");
    // Starts with no height at all, so any height measured later comes from the fitter.
    Node* list = AddBox(canvas, "list", {0, 0}, {500, 0});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = {0, 0, 10, 10};
    group->spacing = 4;
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The boxes are 10 high but ask for 50. As the group controls heights, the 50 must win.
    for (int i = 0; i < 4; ++i) AddBox(list, "row", {0, 0}, {10, 10})->AddComponent<LayoutElement>()->preferredHeight = 50;
    Node* label = AddBox(list, "label", {0, 0}, {10, 10});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 40;
    text->SetText("A label as tall as its font");

    group->ForceRebuild();  // at once, without waiting for the frame
    // The label's height depends on the font, so it is measured, at the list's full width because
    // the side padding is 0.
    float textHeight = text->PreferredSizeForWidth(500).y;
    // A label that measured nothing would let the sums below pass without testing the text.
    ASSERT_GT(textHeight, 30.f);
    // Five children have four gaps between them: 10 + 200 + 16 + 10 = 236, plus the label.
    EXPECT_FLOAT_EQ(list->Size().y, 10 + 4 * 50 + 4 * 4 + textHeight + 10);
    EXPECT_FLOAT_EQ(label->Size().x, 500) << "width driven and force-expanded";

    // Hiding a row must take away its 50 and one gap of 4. This time the ordinary frame has to
    // notice the change, without ForceRebuild.
    list->child(0)->SetActive(false);
    h().Step();
    EXPECT_FLOAT_EQ(list->Size().y, 10 + 3 * 50 + 3 * 4 + textHeight + 10);
}

TEST_F(Layout, ScrollViewClampsAndReportsItsNormalisedPosition) {
    Node* canvas = AddCanvas(scene(), "canvas");
    // The view covers x 100 to 700 and y 500 to 1300 in world units, and the drags below start and
    // end inside it.
    Node* view = AddBox(canvas, "view", {100, 500}, {600, 800});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Without inertia the content stops where the pointer left it, which makes exact positions
    // testable.
    scroll->inertia = false;
    Node* content = view->AddChild("content");
    // Anchors and pivot lie on the top edge, so anchoredPosition.y is the distance scrolled: 0 at
    // the top and 2000 - 800 = 1200 at the bottom, while the normalised position runs from 1 down
    // to 0.
    content->rect.anchorMin = {0, 1};
    content->rect.anchorMax = {1, 1};
    content->rect.pivot = {0.5f, 1};
    content->rect.sizeDelta = {0, 2000};
    scroll->content = Ref<Node>(content);
    std::vector<Vec2> reported;
    scroll->onValueChanged.AddListener([&](Vec2 p) { reported.push_back(p); });
    h().Step();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "starts at the top";

    auto px = [](Vec2 world) { return Screen::WorldToPixelPoint(world); };
    // A drag moves the content by the pointer's way after the drag threshold was passed (the
    // first of the ten steps): 702 units for these.
    h().Drag(px({400, 510}), px({400, 1290}), 10);
    // The pointer travels 780 in ten steps of 78, and the first goes to the threshold: 780 - 78 =
    // 702.
    EXPECT_NEAR(content->rect.anchoredPosition.y, 702, 0.01f);
    // Held past the end: clamped while the finger is still down.
    h().app().InjectPointerDown(0, px({400, 510}));
    for (float y : {600.f, 900.f, 1290.f}) {
        h().app().InjectPointerMove(0, px({400, y}));
        h().Step();
    }
    EXPECT_NEAR(content->rect.anchoredPosition.y, 1200, 0.01f) << "clamped where the bottom edges meet";
    h().app().InjectPointerUp(0, px({400, 1290}));
    h().Step();
    EXPECT_NEAR(content->rect.anchoredPosition.y, 1200, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_FALSE(reported.empty());
    h().Drag(px({400, 900}), px({100, 700}), 10);
    EXPECT_FLOAT_EQ(content->rect.anchoredPosition.x, 0) << "the view does not scroll sideways";
    // The pointer drops 200 in steps of 20 and loses the first, so the content goes back by 180
    // from 1200.
    EXPECT_NEAR(content->rect.anchoredPosition.y, 1020, 0.01f);
    // One drag gives back 702 and would leave 1020 - 702 = 318, so a second is needed to run into
    // the top.
    h().Drag(px({400, 1290}), px({400, 510}), 10);
    h().Drag(px({400, 1290}), px({400, 510}), 10);
    EXPECT_NEAR(content->rect.anchoredPosition.y, 0, 0.01f) << "clamped at the top";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->rect.anchoredPosition.y, 900, 0.01f);  // 1200 hidden, a quarter from the bottom
    // Values outside 0 to 1 are clamped, so 3 ends at the top.
    scroll->SetVerticalNormalizedPosition(3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

    // Content that shrinks below the view's size is pulled back to its pivot's edge.
    scroll->SetVerticalNormalizedPosition(0);
    // 300 is less than the view's 800, so nothing is left to scroll and the offset of 1200 has to
    // return to 0.
    content->rect.sizeDelta.y = 300;
    h().Step();
    EXPECT_NEAR(content->rect.anchoredPosition.y, 0, 0.01f);

    // The mask lets presses reach the content inside the view only.
    content->rect.sizeDelta.y = 2000;
    Strings log;
    for (auto [name, y] : {std::pair{"inside", -100.f}, std::pair{"outside", -850.f}}) {
        Node* cell = &AddButton(content, name, {0, 0}, {600, 100}, log)->node();
        // Pinned to the content's top left, so a negative y is the depth below its top. "inside"
        // covers 100 to 200 and "outside" 850 to 950, past the view's 800.
        cell->rect.anchorMin = cell->rect.anchorMax = cell->rect.pivot = {0, 1};
        cell->rect.anchoredPosition = {0, y};
    }
    h().Step();
    for (const char* name : {"outside", "inside"}) {
        Node* cell = content->Find(name);
        // With the content at the top, the centre of "outside" is at world y 1300 - 900 = 400,
        // below the view's lower edge at 500. Only the mask keeps that tap from its button.
        h().TapAt(px(cell->LocalToWorld().Apply(cell->LocalRect().Center())));
    }
    EXPECT_EQ(log, (Strings{"inside"}));
}
