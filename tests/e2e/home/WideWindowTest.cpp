// The whole game in windows wider than the layout: home and studio fill the window's sides with
// their own room, dimmed, instead of black bars, and taps still land where things are drawn.
#include "engine/core/Screen.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/GameStatics.hpp"

#include <fmt/format.h>

#include <set>

namespace {

struct Size {
    int w, h;
};

class WideWindow : public GameTest, public ::testing::WithParamInterface<Size> {
protected:
    WideWindow() {
        options_.width = GetParam().w;
        options_.height = GetParam().h;
    }
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
        StoreQuietHome();
        Boot();
    }
    bool Shows(const char* screen) {
        return StepUntil([&] { ViewBase* v = Screen(screen); return v && v->GetStatu() == ViewStatu::开启; }, 8);
    }
    std::string Name(const char* what) const { return fmt::format("wide_{}_{}x{}.png", what, GetParam().w, GetParam().h); }

    /// What one column of a side shows: its distinct colours and its mean brightness (0..765).
    struct Column {
        size_t colours = 0;
        int brightness = 0;
    };
    Column SideColumn(int x) {
        std::set<uint32_t> seen;
        long sum = 0;
        const int rows = eng::Screen::height();
        for (int y = 0; y < rows; ++y) {
            SDL_Color c = h().PixelAt(x, y);
            seen.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            sum += c.r + c.g + c.b;
        }
        return {seen.size(), int(sum / rows)};
    }
    int CanvasBrightness() {
        const SDL_Rect vp = eng::Screen::viewport();
        long sum = 0;
        const int rows = eng::Screen::height();
        for (int y = 0; y < rows; ++y) {
            SDL_Color c = h().PixelAt(vp.x + vp.w / 10, y);
            sum += c.r + c.g + c.b;
        }
        return int(sum / rows);
    }
    void ExpectFilledSides(const char* screen) {
        SCOPED_TRACE(screen);
        const SDL_Rect vp = eng::Screen::viewport();
        ASSERT_GT(vp.x, 0) << "the layout is narrower than the window";
        const int inside = CanvasBrightness();
        for (int x : {vp.x / 2, vp.x + vp.w + (eng::Screen::width() - vp.x - vp.w) / 2}) {
            Column side = SideColumn(x);
            EXPECT_GE(side.colours, 4u) << "the room's art, not a bar, at x " << x;
            EXPECT_GT(side.brightness, 150) << "not black at x " << x;
            EXPECT_LT(side.brightness, inside) << "dimmed beside the canvas at x " << x;
        }
    }
};

TEST_P(WideWindow, HomeAndStudioContinueTheirRoomIntoTheSidesAndTapsLandWhereDrawn) {
    ASSERT_TRUE(Shows("HomeView"));
    h().StepSeconds(1);
    ASSERT_TRUE(Capture(Name("home")));
    ExpectFilledSides("home");
    // The start button is tapped where it is drawn in the narrowed canvas.
    ASSERT_TRUE(TapIn("HomeView", "btnStart"));
    ASSERT_TRUE(Shows("DressUpView"));
    h().StepSeconds(2);
    ASSERT_TRUE(Capture(Name("studio")));
    ExpectFilledSides("studio");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideWindow, ::testing::Values(Size{1600, 900}, Size{1200, 700}, Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<Size>& i) { return fmt::format("{}x{}", i.param.w, i.param.h); });

}  // namespace
