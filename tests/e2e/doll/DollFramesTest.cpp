// Every frame of the character while it is dressed, on the whole game: the studio opening, a
// random outfit, a piece that comes from the server, and the way back home. The shine is a band
// of light: while it plays, every pixel of the figure is the settled look's pixel or lighter, of
// the same hue, so the doll never looks washed out. A look whose pictures are still arriving is
// never shown in part: each frame shows the previous look or the new one whole, and once the new
// one shows it stays.
#include "engine/core/Screen.hpp"
#include "engine/core/Hsv.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Random.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/character/RoleBody.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "tests/support/GameFixture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr std::int32_t kTeeShop = 10400010;
constexpr std::int32_t kMermaidShop = 10700080, kMermaid = 10700081;  // pictures from the server

/// Samples of a frame over a character's figure, every third pixel each way.
struct Look {
    SDL_Rect rect{0, 0, 0, 0};
    std::vector<SDL_Color> px;
};

float Hue(SDL_Color c) { return eng::RgbToHsv(c.r / 255.f, c.g / 255.f, c.b / 255.f).h * 360.f; }

/// Whether `seen` is `look`'s colour, or that colour lightened towards white by a glint: no
/// channel darker, and a colour that has a hue keeps it.
bool SameOrLit(SDL_Color seen, SDL_Color look) {
    if (seen.r + 4 < look.r || seen.g + 4 < look.g || seen.b + 4 < look.b) return false;
    const int hi = std::max({look.r, look.g, look.b}), lo = std::min({look.r, look.g, look.b});
    const int seenSpread = std::max({seen.r, seen.g, seen.b}) - std::min({seen.r, seen.g, seen.b});
    if (hi - lo < 40 || seenSpread < 24) return true;  // too grey for its hue to mean anything
    float d = std::fabs(Hue(seen) - Hue(look));
    d = std::min(d, 360.f - d);
    return d <= 6.f;
}

bool Same(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6; }

/// Share of the samples of `seen` that are not `look`: lit by a glint at most, or (`exact`) the
/// same colour.
double Mismatch(const Look& seen, const Look& look, bool exact = false) {
    if (seen.px.size() != look.px.size() || seen.px.empty()) return 1.0;
    size_t bad = 0;
    for (size_t i = 0; i < seen.px.size(); ++i)
        bad += (exact ? Same(seen.px[i], look.px[i]) : SameOrLit(seen.px[i], look.px[i])) ? 0 : 1;
    return double(bad) / double(seen.px.size());
}

/// Whether some samples of `seen` are clearly lighter than those of `look` (a glint on them).
bool Lighter(const Look& seen, const Look& look) {
    size_t lit = 0;
    for (size_t i = 0; i < seen.px.size() && i < look.px.size(); ++i)
        lit += (seen.px[i].r + seen.px[i].g + seen.px[i].b) > (look.px[i].r + look.px[i].g + look.px[i].b) + 30 ? 1 : 0;
    return lit > seen.px.size() / 500;
}

class DollFrames : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
        eng::Random::Seed(5);
        Boot();
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        Settle();
    }
    RoleBody* Doll(const char* screen) {
        ViewBase* v = Screen(screen);
        if (!v || v->GetStatu() != ViewStatu::开启 || !v->node().activeInHierarchy()) return nullptr;
        if (auto* home = dynamic_cast<HomeView*>(v)) return home->roleBody.Get();
        if (auto* studio = dynamic_cast<DressUpView*>(v)) return studio->_roleBody.Get();
        return nullptr;
    }
    DressUpView* Studio() {
        auto* v = dynamic_cast<DressUpView*>(Screen("DressUpView"));
        return v && v->GetStatu() == ViewStatu::开启 ? v : nullptr;
    }
    /// The figure's pixels: the character's layer rectangle on the window.
    static SDL_Rect FigureOf(const RoleBody& body) {
        const eng::Node* layers = body.node().Find("Layers");
        const eng::Node& n = layers ? *layers : body.node();
        const eng::Rect r = n.LocalRect();
        const eng::Affine m = n.LocalToWorld();
        const eng::Vec2 a = eng::Screen::WorldToPixelPoint(m.Apply({r.x, r.y + r.h}));
        const eng::Vec2 b = eng::Screen::WorldToPixelPoint(m.Apply({r.x + r.w, r.y}));
        SDL_Rect out{int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::fabs(b.x - a.x)), int(std::fabs(b.y - a.y))};
        SDL_Rect window{0, 0, 1080, 1920};
        SDL_IntersectRect(&out, &window, &out);
        return out;
    }
    /// A frame of `body` alone: everything beside it and its parents up to the scene (the room,
    /// the studio's lists and buttons, the menu frame, ripples, the room's own sparkles) is made
    /// transparent for the capture through canvas groups, and put back after, so only the
    /// character is compared. Nothing is switched off, so nothing restarts.
    Look Grab(RoleBody& body) {
        std::vector<std::pair<eng::CanvasGroup*, float>> quieted;
        for (eng::Node* n = &body.node(); n && n->parent(); n = n->parent())
            for (auto& sibling : n->parent()->children()) {
                if (sibling.get() == n) continue;
                auto* group = sibling->GetComponent<eng::CanvasGroup>();
                if (!group) group = sibling->AddComponent<eng::CanvasGroup>();
                quieted.push_back({group, group->alpha});
                group->alpha = 0;
            }
        Look l;
        l.rect = FigureOf(body);
        EXPECT_TRUE(h().Capture());
        for (int y = l.rect.y; y < l.rect.y + l.rect.h; y += 3)
            for (int x = l.rect.x; x < l.rect.x + l.rect.w; x += 3) l.px.push_back(h().PixelAt(x, y));
        for (auto [group, alpha] : quieted) group->alpha = alpha;
        return l;
    }
    /// Lets every shine and sparkle of a dressing run out.
    void Settle() { StepUntil([] { return false; }, 2.4f); }

    /// Runs `action`, then checks `frames` frames one by one: each shows `figure()`'s character
    /// as `before` or as the look it settles in (lit by its shine at most), and none goes back to
    /// `before` once the new look has shown. A frame before the character's screen shows must
    /// still show `still` (the screen it replaces): no frame is left empty.
    void ExpectWholeFrames(const std::string& what, const Look* before, const std::function<void()>& action,
                           const std::function<RoleBody*()>& figure, const std::function<RoleBody*()>& still = nullptr,
                           int frames = 80, const char* captures = nullptr) {
        action();
        std::vector<Look> seen;
        int firstShown = -1;
        for (int i = 0; i < frames; ++i) {
            // Three moments of the shine's second, for review.
            if (captures && firstShown >= 0 && (i - firstShown) % 15 == 0 && i > firstShown && i - firstShown <= 45)
                EXPECT_TRUE(Capture(fmt::format("{}_{}.png", captures, (i - firstShown) / 15)));
            // A prompt still fading out over the studio shades the figure: its frames are not the
            // character's to judge.
            ViewBase* box = Screen("PromptBoxView");
            RoleBody* body = figure();
            if (!body) {
                EXPECT_TRUE(still && still()) << what << ", frame " << i << ": neither screen is shown";
            } else if (!box || !box->node().activeInHierarchy()) {
                seen.push_back(Grab(*body));
                if (firstShown < 0) firstShown = i;
            }
            h().Step();
        }
        EXPECT_GT(seen.size(), size_t(frames / 2)) << what;
        Settle();
        RoleBody* body = figure();
        ASSERT_TRUE(body) << what;
        const Look after = Grab(*body);
        // The previous look is settled: a frame that still shows it shows it as it was.
        const bool changes = before && Mismatch(*before, after, true) > 0.01;
        bool shown = false;
        int lit = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            ASSERT_EQ(seen[i].rect.x, after.rect.x) << what << ": frame " << i << " has the figure elsewhere";
            const double toAfter = Mismatch(seen[i], after), toBefore = before ? Mismatch(seen[i], *before, true) : 1.0;
            const bool isAfter = toAfter <= 0.004, isBefore = toBefore <= 0.004;
            EXPECT_TRUE(isAfter || isBefore) << what << ", frame " << i << ": " << toAfter * 100 << " % of the figure is not the "
                                             << "new look and " << toBefore * 100 << " % not the previous one";
            if (changes && shown) EXPECT_FALSE(isBefore && !isAfter) << what << ", frame " << i << ": back to the previous look";
            if (isAfter && !isBefore) shown = true;
            if (isAfter && Lighter(seen[i], after)) ++lit;
        }
        if (changes) EXPECT_TRUE(shown) << what << ": the new look never showed";
        EXPECT_GT(lit, 0) << what << ": no frame showed the shine";
    }
};

TEST_F(DollFrames, StudioRandomOutfitServerPieceAndBackHome) {
    ASSERT_TRUE(Doll("HomeView"));
    auto studioDoll = [&] { return Doll("DressUpView"); };
    auto homeDoll = [&] { return Doll("HomeView"); };
    // Home offers the day's sign-in, then the notice, over itself: the player closes them.
    auto closeOffers = [&] {
        for (const char* offer : {"SignInView", "NoticesView"}) {
            ViewBase* pop = Screen(offer);
            if (pop && pop->GetStatu() == ViewStatu::开启) {
                EXPECT_TRUE(TapIn(offer, "panel/btnClose"));
                StepUntil([] { return false; }, 0.6f);
            }
        }
    };
    auto enter = [&] {
        closeOffers();
        ASSERT_TRUE(TapIn("HomeView", "btnStart"));
    };
    // Leaves the studio; a save prompt is answered with `answer` (btn1 leaves, btn2 saves).
    auto leaveWith = [&](const char* answer) {
        ASSERT_TRUE(TapIn("DressUpView", "goUI/btnBack"));
        h().Step();
        if (auto* box = dynamic_cast<PromptBoxView*>(Screen("PromptBoxView")); box && box->GetStatu() == ViewStatu::开启) {
            StepUntil([] { return false; }, 0.4f);
            ASSERT_TRUE(TapIn("PromptBoxView", std::string("panel/") + answer));
        }
    };
    auto leave = [&] { leaveWith("btn1"); };

    // Into the studio, back home and into the studio again: the screen left stays until the
    // next one shows, and each character shines in place.
    ExpectWholeFrames("into the studio", nullptr, enter, studioDoll, homeDoll);
    if (HasFatalFailure()) return;
    ExpectWholeFrames("back home", nullptr, leave, homeDoll, studioDoll);
    if (HasFatalFailure()) return;
    ExpectWholeFrames("into the studio again", nullptr, enter, studioDoll, homeDoll, 80, "doll_shine");
    if (HasFatalFailure()) return;

    // A random outfit: every category changes at once and each shines.
    Look dressed = Grab(*studioDoll());
    ExpectWholeFrames("random outfit", &dressed, [&] {
        ASSERT_TRUE(TapIn("DressUpView", "goUI/goBtnList/btnRandom"));
        StepUntil([] { return false; }, 0.4f);
        auto* box = dynamic_cast<PromptBoxView*>(Screen("PromptBoxView"));
        ASSERT_TRUE(box && box->GetStatu() == ViewStatu::开启);
        ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
    }, studioDoll);
    if (HasFatalFailure()) return;
    StepUntil([] { return false; }, 0.5f);  // the prompt's closing

    // A dress whose pictures come from the server, put on over a tee: the tee and what goes
    // with it come off at once, but the previous look stays on screen until the dress is in.
    auto tap = [&](const std::string& name) {
        eng::Node* n = Studio() ? Studio()->node().FindDeep(name) : nullptr;
        TgItem* c = n && n->activeInHierarchy() ? n->GetComponent<TgItem>() : nullptr;
        ASSERT_TRUE(c) << name;
        c->tgItem->SetIsOn(true);
        h().Step();
    };
    tap("type_4");
    tap(fmt::format("shop_{}", kTeeShop));
    if (HasFatalFailure()) return;
    Settle();
    ASSERT_EQ(Studio()->ShowRoleData()->dicBodyID.Get(GoodsType::Dress, 0), 0);
    dressed = Grab(*studioDoll());
    ExpectWholeFrames("a dress from the server", &dressed, [&] {
        tap("type_7");
        tap(fmt::format("shop_{}", kMermaidShop));
    }, studioDoll, nullptr, 120);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Studio()->ShowRoleData()->dicBodyID.Get(GoodsType::Dress, 0), kMermaid);

    // Card 1 saved with that look, a second card added, then card 2 chosen on home: the
    // character there changes its whole look at once.
    leaveWith("btn2");
    ASSERT_TRUE(StepUntil([&] { return homeDoll() != nullptr; }, 3));
    auto* bar = dynamic_cast<HomeView*>(Screen("HomeView"))->currRoleEdit.Get();
    ASSERT_TRUE(bar && bar->btnAddItem);
    closeOffers();
    ASSERT_TRUE(h().TapNode(bar->btnAddItem->node()));
    ASSERT_TRUE(StepUntil([&] { return studioDoll() != nullptr; }, 3));
    Settle();
    leave();
    ASSERT_TRUE(StepUntil([&] { return homeDoll() != nullptr; }, 3));
    Settle();
    closeOffers();
    RoleEdit* second = nullptr;
    for (const auto& ref : bar->Items())
        if (RoleEdit* c = ref.Get(); c && c->Data() && c->Data()->ID == 2) second = c;
    ASSERT_TRUE(second && second->tgItem);
    dressed = Grab(*homeDoll());
    ExpectWholeFrames("a card change", &dressed, [&] { ASSERT_TRUE(h().TapNode(second->tgItem->node())); }, homeDoll);
}

}  // namespace
