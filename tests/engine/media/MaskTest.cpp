#include "engine/ui/Mask.hpp"
#include "engine/ui/EventSystem.hpp"
#include "tests/engine/media/MediaTestSupport.hpp"

using namespace eng;
using namespace media_test;

namespace {

const SDL_Color kRed{255, 0, 0, 255};
const SDL_Color kBlack{0, 0, 0, 255};

// Opaque on the left half, transparent on the right.
std::shared_ptr<Sprite> LeftHalf(SDL_Color c = {255, 255, 255, 255}) {
    return Picture(64, 64, [c](int x, int) { return x < 32 ? c : SDL_Color{0, 0, 0, 0}; }, "lefthalf");
}

}  // namespace

TEST_F(MediaTest, MaskShowsChildOnlyWhereItsPictureIsOpaqueAndWholeWhenDisabled) {
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {400, 400});
    AddImage(*maskNode, LeftHalf());
    auto* mask = maskNode->AddComponent<Mask>();
    mask->showMaskGraphic = false;
    Node* child = Place(*maskNode, "Child", {0, 0}, {600, 600});
    AddImage(*child, Solid(kRed));

    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({-100, 0}), kRed)) << At({-100, 0});   // inside the opaque half
    EXPECT_TRUE(Near(At({100, 0}), kBlack)) << At({100, 0});   // transparent half
    EXPECT_TRUE(Near(At({-250, 0}), kBlack)) << At({-250, 0}); // child outside the mask's picture
    EXPECT_TRUE(Near(At({-100, 180}), kRed));                  // near the top edge, still inside

    mask->SetEnabled(false);
    ASSERT_TRUE(h().Capture());
    // Disabled: the child is whole and the mask's own image draws as a plain image (white half).
    EXPECT_TRUE(Near(At({100, 0}), kRed)) << At({100, 0});
    EXPECT_TRUE(Near(At({-250, 0}), kRed)) << At({-250, 0});

    mask->SetEnabled(true);
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({100, 0}), kBlack)) << At({100, 0});
}

TEST_F(MediaTest, MaskDrawsItsLastResultAgainUntilSomethingUnderItChanges) {
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {400, 400});
    AddImage(*maskNode, LeftHalf());
    auto* mask = maskNode->AddComponent<Mask>();
    mask->showMaskGraphic = false;
    Node* child = Place(*maskNode, "Child", {0, 0}, {600, 600});
    Image* img = AddImage(*child, Solid({255, 255, 255, 255}), Color(1, 0, 0, 1));

    ASSERT_TRUE(h().Capture());
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(mask->reuseCount(), 1);
    EXPECT_TRUE(Near(At({-100, 0}), kRed));
    EXPECT_TRUE(Near(At({100, 0}), kBlack));

    img->color = {0, 0, 1, 1};
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(mask->reuseCount(), 1);
    EXPECT_TRUE(Near(At({-100, 0}), {0, 0, 255, 255})) << At({-100, 0});
    maskNode->rect.anchoredPosition.x = 100;  // the mask moves: drawn afresh where it is now
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({50, 0}), {0, 0, 255, 255})) << At({50, 0});
    EXPECT_TRUE(Near(At({-150, 0}), kBlack)) << At({-150, 0});
    ASSERT_TRUE(h().Capture());
    EXPECT_EQ(mask->reuseCount(), 2);
    EXPECT_TRUE(Near(At({50, 0}), {0, 0, 255, 255})) << At({50, 0});
}

TEST_F(MediaTest, MaskGraphicDrawsUnderTheChildrenWhenShown) {
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {400, 400});
    AddImage(*maskNode, LeftHalf({0, 0, 255, 255}));
    maskNode->AddComponent<Mask>()->showMaskGraphic = true;
    Node* child = Place(*maskNode, "Child", {-150, 0}, {100, 400});  // covers only the far left
    AddImage(*child, Solid(kRed));

    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({-150, 0}), kRed));
    EXPECT_TRUE(Near(At({-50, 0}), {0, 0, 255, 255})) << At({-50, 0});
    EXPECT_TRUE(Near(At({100, 0}), kBlack));
}

TEST_F(MediaTest, SoftMaskEdgesKeepTheChildsColourWithoutDarkFringes) {
    // White over white through a half-transparent mask must stay white: a straight-alpha mistake
    // anywhere on the way shows as grey.
    Node* bg = Place(canvas(), "Bg", {0, 0}, {1080, 1920});
    AddImage(*bg, Solid({255, 255, 255, 255}));
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {400, 400});
    AddImage(*maskNode, Solid({255, 255, 255, 128}));
    maskNode->AddComponent<Mask>()->showMaskGraphic = false;
    Node* child = Place(*maskNode, "Child", {0, 0}, {400, 400});
    AddImage(*child, Solid({255, 255, 255, 255}));
    Node* redChild = Place(*maskNode, "Red", {0, 100}, {400, 100});
    AddImage(*redChild, Solid(kRed));

    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, -100}), {255, 255, 255, 255}, 2)) << At({0, -100});
    // Red at half strength over white: (255, 128, 128).
    EXPECT_TRUE(Near(At({0, 100}), {255, 127, 127, 255}, 3)) << At({0, 100});
}

TEST_F(MediaTest, NestedMasksIntersect) {
    Node* outer = Place(canvas(), "Outer", {0, 0}, {400, 400});
    AddImage(*outer, LeftHalf());
    outer->AddComponent<Mask>()->showMaskGraphic = false;
    Node* inner = Place(*outer, "Inner", {0, 0}, {400, 400});
    // Opaque on the top half only.
    AddImage(*inner, Picture(64, 64, [](int, int y) { return y < 32 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 0}; }));
    inner->AddComponent<Mask>()->showMaskGraphic = false;
    Node* child = Place(*inner, "Child", {0, 0}, {400, 400});
    AddImage(*child, Solid(kRed));

    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({-100, 100}), kRed)) << At({-100, 100});
    EXPECT_TRUE(Near(At({100, 100}), kBlack));
    EXPECT_TRUE(Near(At({-100, -100}), kBlack));
    EXPECT_TRUE(Near(At({100, -100}), kBlack));
}

TEST_F(MediaTest, MaskFollowsARotatedPicture) {
    // A rotated mask: the multiply pass covers its whole bounding box, so the corners outside the
    // turned picture must read empty too.
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {400, 400});
    maskNode->rect.localEuler = {0, 0, 45};
    // A texel per pixel, as baked mask pictures are: the soft border is then under a pixel wide.
    AddImage(*maskNode, Solid({255, 255, 255, 255}, 200, 200));
    maskNode->AddComponent<Mask>()->showMaskGraphic = false;
    Node* child = Place(*maskNode, "Child", {0, 0}, {800, 800});
    AddImage(*child, Solid(kRed));

    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), kRed));
    EXPECT_TRUE(Near(At({0, 250}), kRed)) << At({0, 250});       // along the diagonal of the turned square
    EXPECT_TRUE(Near(At({190, 190}), kBlack)) << At({190, 190}); // a corner of its bounding box
}

TEST_F(MediaTest, MaskWithoutPictureHidesChildrenAndSaysSoOnce) {
    LogCapture log;
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {400, 400});
    auto* img = AddImage(*maskNode, nullptr);
    maskNode->AddComponent<Mask>()->showMaskGraphic = false;
    Node* child = Place(*maskNode, "Child", {0, 0}, {400, 400});
    AddImage(*child, Solid(kRed));

    ASSERT_TRUE(h().Capture());
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), kBlack));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Canvas/Mask has no picture"));

    img->sprite = Solid({255, 255, 255, 255});
    ASSERT_TRUE(h().Capture());
    EXPECT_TRUE(Near(At({0, 0}), kRed));
}

TEST_F(MediaTest, PointerInputReachesMaskedChildrenOnlyInsideTheMask) {
    Node* maskNode = Place(canvas(), "Mask", {0, 0}, {200, 200});
    AddImage(*maskNode, Solid({255, 255, 255, 255}))->raycastTarget = false;
    maskNode->AddComponent<Mask>();
    Node* child = Place(*maskNode, "Child", {0, 0}, {600, 600});
    AddImage(*child, Solid(kRed));

    EventSystem& events = h().app().events();
    EXPECT_EQ(events.Raycast({540, 960}), child);
    EXPECT_EQ(events.Raycast({540 + 250, 960}), nullptr);
}
