#include "engine/core/Screen.hpp"
#include "engine/io/Files.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/app/Screenshot.hpp"
#include "game/photo/RoleExportTool.hpp"
#include "tests/game/dressup/StudioFixture.hpp"
#include "tests/support/TempFolder.hpp"

#include <SDL_image.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <iostream>

namespace studiotest {
namespace {

namespace fs = std::filesystem;

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // straight alpha, as the file holds it
    const uint8_t* At(int x, int y) const { return &px[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

Rgba DecodeFile(const std::string& path) {
    Rgba out;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return out;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return out;
    out.width = c->w;
    out.height = c->h;
    out.px.resize(size_t(c->w) * size_t(c->h) * 4);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out.px[size_t(y) * size_t(c->w) * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * size_t(c->pitch),
                    size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return out;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RoleExportTest : public StudioTest {
protected:
    sdk::FakeDevice& Device() { return static_cast<sdk::FakeDevice&>(sdk::Device::Get()); }

    /// Dresses the open card in a tucked, recoloured top, a skirt, boots over socks and a hat
    /// that presses the hair: every mask and the recolouring show in the picture.
    void Dress() {
        for (std::int32_t id : {10400012, 10600011, 11000051, 10800031, 11800011, 11200011}) studio()->OnRoleDressReset(id, true);
        studio()->OnToggleMaskSwitch(true);
        SettleLoads(h());
        h().StepSeconds(4.f);  // the shine and sparkle of dressing are over
    }
    RoleExportTool::Result Save() {
        std::optional<RoleExportTool::Result> got;
        RoleExportTool::Save(*Worn(), [&got](const RoleExportTool::Result& r) { got = r; });
        for (int i = 0; i < 600 && !got; ++i) {
            eng::DecodeQueue::Finish();
            h().Step();
        }
        EXPECT_TRUE(got) << "the export never answered";
        return got.value_or(RoleExportTool::Result{});
    }
    TempFolder pictures_;
};

TEST_F(RoleExportTest, TheSavedPictureIsTheCharacterOnScreen2160PixelsTallOnATransparentGround) {
    ASSERT_TRUE(OpenCard());
    Dress();
    const std::string folder = pictures_.Path() + "/Pictures/Game";
    Device().cameraFolder = folder;
    const RoleExportTool::Result r = Save();
    ASSERT_TRUE(r.ok) << ProblemLines();
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{fs::path(r.path).filename().string()});
    EXPECT_EQ(r.message, fmt::format(fmt::runtime(LanguageConfig::GetTextOrEmpty("10369")), "Pictures/Game"));
    const Rgba file = DecodeFile(r.path);
    ASSERT_EQ(file.width, r.width);
    ASSERT_EQ(file.height, r.height);
    // The margin is clear on every side, and so is everything far from her.
    for (int x = 0; x < file.width; ++x)
        for (int y : {0, RoleExportTool::kMargin - 1, file.height - RoleExportTool::kMargin, file.height - 1}) ASSERT_EQ(file.At(x, y)[3], 0);

    // The character as the screen draws her, alone over black, against the picture brought down
    // to the screen's scale: where she is opaque both must agree.
    RoleBody* body = studio()->_roleBody.Get();
    ASSERT_TRUE(body);
    const eng::RgbImage screen = eng::RenderSubtreeToRgb(body->node(), eng::Color::Black());
    ASSERT_FALSE(screen.empty());
    const eng::Affine screenToLocal = (eng::Screen::WorldToPixel() * body->node().LocalToWorld()).Inverse();
    const eng::Affine screenToFile = r.localToPixel * screenToLocal;
    const float step = std::fabs(screenToFile.a);  // picture pixels per screen pixel
    // Her height: as tall as on screen, at the export's scale instead of the screen's.
    int top = screen.height, bottom = -1;
    for (int sy = 0; sy < screen.height; ++sy)
        for (int sx = 0; sx < screen.width; ++sx)
            if (const SDL_Color q = screen.At(sx, sy); q.r || q.g || q.b) top = std::min(top, sy), bottom = std::max(bottom, sy);
    const float unitsTall = float(bottom - top + 1) * step / r.scale;
    const int figure = file.height - 2 * RoleExportTool::kMargin;
    EXPECT_NEAR(figure, r.scale * unitsTall, RoleExportTool::kMargin);
    // Her body, head to toe, is 2160 pixels tall; what she wears reaches a little beyond it.
    EXPECT_FLOAT_EQ(r.scale, RoleExportTool::ScaleFor(*body));
    EXPECT_NEAR(figure, RoleExportTool::kFigurePixels, 0.1f * RoleExportTool::kFigurePixels);
    std::cout << fmt::format("[export] {}x{} pixels, the figure {} pixels tall ({:.0f} design units)\n", file.width, file.height,
                             figure, unitsTall);
    int inside = 0, off = 0, outside = 0, notClear = 0, opaqueAll = 0, offAll = 0;
    eng::RgbImage diff = screen;
    for (int sy = 0; sy < screen.height; ++sy)
        for (int sx = 0; sx < screen.width; ++sx) {
            const eng::Vec2 c = screenToFile.Apply({sx + 0.5f, sy + 0.5f});
            const int x0 = int(std::floor(c.x - step / 2)), x1 = int(std::ceil(c.x + step / 2));
            const int y0 = int(std::floor(c.y - step / 2)), y1 = int(std::ceil(c.y + step / 2));
            if (x0 < 0 || y0 < 0 || x1 > file.width || y1 > file.height) continue;
            bool opaque = true, clear = true;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = file.At(x, y);
                    opaque &= p[3] == 255;
                    clear &= p[3] == 0;
                }
            const SDL_Color s = screen.At(sx, sy);
            if (opaque && x1 + 1 < file.width && y1 + 1 < file.height) {
                // The screen samples each piece at its pixel's centre; so does this, in the picture.
                const float fx = c.x - 0.5f, fy = c.y - 0.5f;
                const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
                const float tx = fx - float(ix), ty = fy - float(iy);
                int d = 0;
                for (int k = 0; k < 3; ++k) {
                    const float v = (1 - ty) * ((1 - tx) * file.At(ix, iy)[k] + tx * file.At(ix + 1, iy)[k]) +
                                    ty * ((1 - tx) * file.At(ix, iy + 1)[k] + tx * file.At(ix + 1, iy + 1)[k]);
                    d = std::max(d, std::abs(int(std::lround(v)) - int(k == 0 ? s.r : k == 1 ? s.g : s.b)));
                }
                ++opaqueAll;
                if (d > 8) ++offAll;
                // On a drawn line the screen's value hangs on where its pixel falls on the line
                // (the face is baked at four times and drawn at 0.9): the areas between the lines
                // are compared, which any wrong piece, mask, colour or place still changes.
                int spread = 0;
                for (int k = 0; k < 3; ++k) {
                    int lo = 255, hi = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const SDL_Color q = screen.At(std::clamp(sx + dx, 0, screen.width - 1), std::clamp(sy + dy, 0, screen.height - 1));
                            const int v = k == 0 ? q.r : k == 1 ? q.g : q.b;
                            lo = std::min(lo, v), hi = std::max(hi, v);
                        }
                    spread = std::max(spread, hi - lo);
                }
                if (spread > 48) continue;
                ++inside;
                if (d > 8) {
                    ++off;
                    uint8_t* q = &diff.rgb[(size_t(sy) * size_t(diff.width) + size_t(sx)) * 3];
                    q[0] = 255, q[1] = 0, q[2] = 255;
                }
            }
            // Where the screen shows nothing of her, neither does the picture around that spot.
            if (s.r == 0 && s.g == 0 && s.b == 0 && clear == false) {
                bool screenClear = true;
                for (int dy = -2; dy <= 2 && screenClear; ++dy)
                    for (int dx = -2; dx <= 2 && screenClear; ++dx) {
                        const int qx = std::clamp(sx + dx, 0, screen.width - 1), qy = std::clamp(sy + dy, 0, screen.height - 1);
                        const SDL_Color q = screen.At(qx, qy);
                        screenClear = q.r == 0 && q.g == 0 && q.b == 0;
                    }
                if (screenClear) ++notClear;
            }
            if (clear) ++outside;
        }
    if (const char* dump = std::getenv("ATELIER_EXPORT_DUMP")) {
        std::ofstream(std::string(dump) + "/screen.png", std::ios::binary) << eng::EncodePng(screen);
        std::ofstream(std::string(dump) + "/diff.png", std::ios::binary) << eng::EncodePng(diff);
        fs::copy_file(r.path, std::string(dump) + "/export.png", fs::copy_options::overwrite_existing);
    }
    ASSERT_GT(inside, 50000) << "too little of her was compared";
    ASSERT_GT(outside, 10000);
    std::cout << fmt::format("[export] {} of {} opaque pixels differ by more than 8 levels, {} of {} off the lines\n", offAll,
                             opaqueAll, off, inside);
    EXPECT_LE(off, inside / 200) << off << " of " << inside << " pixels inside her differ by more than 8 levels";
    EXPECT_EQ(notClear, 0) << "the picture shows something where the screen shows nothing";

    // The character as the screen's drawing path draws her when she is scaled to the picture's
    // size and place: there no resampling stands between the two, so every pixel inside her,
    // lines included, must agree, and the picture must be clear wherever the screen draws nothing.
    eng::Renderer* renderer = eng::Renderer::Current();
    ASSERT_TRUE(renderer);
    auto target = eng::Texture::CreateTarget(renderer->sdl(), file.width, file.height, "export check");
    ASSERT_TRUE(target);
    renderer->PushTarget(target);
    renderer->Clear(eng::Color::Clear());
    renderer->PushClip({0, 0, file.width, file.height});
    eng::DrawContext scaled(*renderer, r.localToPixel * body->node().LocalToWorld().Inverse());
    // Drawn twice: a character cache takes a first draw at a new scale for a zoom in motion and
    // shows its last picture stretched; held at that scale, it draws her afresh, sharp.
    for (int pass = 0; pass < 2; ++pass) {
        renderer->Clear(eng::Color::Clear());
        eng::RenderSubtree(body->node(), scaled);
    }
    renderer->PopClip();
    std::vector<uint8_t> drawn;
    const bool read = renderer->ReadPixels({0, 0, file.width, file.height}, drawn);
    renderer->PopTarget();
    ASSERT_TRUE(read);
    int figurePixels = 0, figureOff = 0, strayPixels = 0;
    for (int y = 0; y < file.height; ++y)
        for (int x = 0; x < file.width; ++x) {
            const uint8_t* p = file.At(x, y);
            const uint8_t* q = &drawn[(size_t(y) * size_t(file.width) + size_t(x)) * 4];  // premultiplied
            if (p[3] == 0) {
                if (q[3] > 8) ++strayPixels;
                continue;
            }
            if (p[3] != 255) continue;  // her anti-aliased rim: straight against premultiplied colour
            ++figurePixels;
            int d = std::abs(int(q[3]) - 255);
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(p[k]) - int(q[k])));
            if (d > 8) ++figureOff;
        }
    std::cout << fmt::format("[export] at the picture's scale: {} of {} pixels inside her differ by more than 8 levels, "
                             "{} drawn where the picture is clear\n",
                             figureOff, figurePixels, strayPixels);
    ASSERT_GT(figurePixels, 500000) << "too little of her was compared";
    EXPECT_LE(figureOff, figurePixels / 200) << figureOff << " of " << figurePixels << " pixels inside her differ by more than 8 levels";
    EXPECT_LE(strayPixels, figurePixels / 1000) << "the screen draws her where the picture is transparent";
    // Nothing the player owns changed, and the studio still shows her as before.
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

TEST_F(RoleExportTest, AFolderThatCannotTakeThePictureGivesAClearMessageAndWritesNothing) {
    ASSERT_TRUE(OpenCard());
    Dress();
    const std::string card = CardText();
    struct Case {
        const char* name;
        std::string folder;
        bool full;
    };
    const std::string fileInTheWay = pictures_.Path() + "/file";
    std::ofstream(fileInTheWay) << "x";
    const std::vector<Case> cases = {
        {"no pictures folder on the device", "", false},
        {"a folder that cannot be made", fileInTheWay + "/Game", false},
        {"a read-only file system", "/proc/atelier-pictures/Game", false},
        {"a full disk", pictures_.Path() + "/full", true},
    };
    for (const Case& c : cases) {
        Device().cameraFolder = c.folder;
        if (c.full) fs::create_directories(c.folder);
        log_->Clear();
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        auto previous = signal(SIGXFSZ, SIG_IGN);
        if (c.full) {
            // Writes past 64 KB fail as on a full disk, half way through the picture.
            rlimit small = before;
            small.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const RoleExportTool::Result r = Save();
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, previous);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, LanguageConfig::GetTextOrEmpty("10370")) << c.name;
        EXPECT_GE(log_->Count(eng::LogLevel::Error), 1) << c.name;
        if (c.full) EXPECT_TRUE(FilesIn(c.folder).empty()) << c.name << ": " << FilesIn(c.folder).size() << " files left";
        EXPECT_EQ(CardText(), card) << c.name;
    }
    EXPECT_TRUE(IsOpen("DressUpView"));
}

TEST_F(RoleExportTest, AKillDuringTheWriteLeavesNoPartialPictureAndTheNextSaveClearsItsTrace) {
    const std::string folder = pictures_.Path() + "/Game";
    fs::create_directories(folder);
    // A child writes a picture large enough to be caught half way, and is killed meanwhile.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<char> big(size_t(512) << 20, 'x');
        eng::Files::WriteAt(folder + "/character_killed.png", big.data(), big.size());
        _exit(0);
    }
    bool caught = false;
    for (int i = 0; i < 20000 && !caught; ++i) {
        for (const std::string& name : FilesIn(folder))
            if (name.rfind(".atelier-tmp-", 0) == 0) caught = true;
        if (!caught) usleep(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(caught) << "the write was not caught in progress";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    EXPECT_FALSE(fs::exists(folder + "/character_killed.png")) << "a partial picture was left under its name";

    // The next save leaves the folder with its own picture only.
    ASSERT_TRUE(OpenCard());
    Device().cameraFolder = folder;
    const RoleExportTool::Result r = Save();
    ASSERT_TRUE(r.ok) << ProblemLines();
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{fs::path(r.path).filename().string()});
    // Two saves in a row get names of their own.
    const RoleExportTool::Result again = Save();
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.path, r.path);
    EXPECT_EQ(FilesIn(folder).size(), 2u);
}

TEST_F(RoleExportTest, TheStudiosSaveButtonWritesThePictureAndSaysWhere) {
    ASSERT_TRUE(OpenCard());
    const std::string folder = pictures_.Path() + "/Pictures/Game";
    Device().cameraFolder = folder;
    ASSERT_TRUE(TapPath("goUI/goBtnList/btnLook"));
    ASSERT_TRUE(TapPath("goUI/goLookMenu/btnSaveRole"));
    for (int i = 0; i < 600 && FilesIn(folder).empty(); ++i) {
        eng::DecodeQueue::Finish();
        h().Step();
    }
    h().Step();
    ASSERT_EQ(FilesIn(folder).size(), 1u);
    EXPECT_TRUE(log_->Contains("no toast to show: " +
                               fmt::format(fmt::runtime(LanguageConfig::GetTextOrEmpty("10369")), "Pictures/Game")))
        << ProblemLines();
    ASSERT_EQ(Device().scans.size(), 1u);
    EXPECT_EQ(Device().scans[0].first, folder + "/" + FilesIn(folder)[0]);
    EXPECT_TRUE(studio()->btnSaveRole->interactable);
}

}  // namespace
}  // namespace studiotest
