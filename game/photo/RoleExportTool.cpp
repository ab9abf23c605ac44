/*
 * Renders a character to a transparent PNG in the device's camera folder. Save dresses a copy of
 * the record under an off-screen node and leaves a runner there, which polls until the pieces are
 * in. The runner composites the character, destroys the node, and passes the pixels to the decode
 * queue, where Write encodes and stores them. Compositing has to come before the destruction
 * because it reads the live nodes; Write needs nothing but the pixels. Failures and successes
 * alike reach the caller as a Result with a message to show, and SaveForPlayer adds the button
 * lock and the toast.
 */
#include "game/photo/RoleExportTool.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/io/Files.hpp"
#include "engine/render/CpuCompositor.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Button.hpp"
#include "game/character/CustomImage.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/widgets/ToastTip.hpp"
#include "sdk/device/Device.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kTag = "RoleExportTool";
constexpr const char* kSavedText = "10369";
constexpr const char* kNotSavedText = "10370";
// RemoveStaleTemps deletes whatever starts with this, so no finished picture may be named so;
// NewName's begin with "character_".
constexpr std::string_view kTempPrefix = ".atelier-tmp-";

std::string NotSaved() { return LanguageConfig::GetTextOrEmpty(kNotSavedText); }

/// Runs the export of one off-screen character once her pieces are in; removes her afterwards.
class RoleExportRunner final : public eng::Component {
public:
    const char* TypeName() const override { return "RoleExportRunner"; }
    eng::Ref<RoleBody> body;
    std::string folder;
    std::function<void(const RoleExportTool::Result&)> done;
    double started = 0;
    bool finished = false;

    // Waits while the character exists, is undressed and has time left. If she is dressed by then
    // she is saved even when late; if she is gone or still undressed, failure is reported.
    void Update() override {
        if (finished) return;
        RoleBody* b = body.Get();
        const bool late = eng::Time::realtimeSinceStartup() - started > RoleExportTool::kPieceWaitSeconds;
        if (b && !b->IsDressed() && !late) return;
        // Set before any work, so that a further Update cannot export the same character twice.
        finished = true;
        // A copy of its own, because Finish destroys the node this component sits on and the
        // report comes after that.
        auto report = done;
        if (!b || !b->IsDressed()) {
            eng::Log::Error(kTag, "the character's pictures did not arrive; nothing is saved");
            RoleExportTool::Result r;
            r.message = NotSaved();
            Finish();
            if (report) report(r);
            return;
        }
        // A moment's effects of dressing are not part of her picture.
        b->HideAllPartShine();
        b->HideLightParticle();
        b->HideMakeUpEffect();
        auto picture = std::make_shared<RoleExportTool::Picture>(RoleExportTool::Composite(*b));
        Finish();
        if (!picture->ok()) {
            RoleExportTool::Result r;
            r.message = NotSaved();
            if (report) report(r);
            return;
        }
        // Shared by both lambdas: the job fills it and the completion reads it.
        auto result = std::make_shared<RoleExportTool::Result>();
        eng::DecodeQueue::RunToEnd([picture, folder = folder, result] { *result = RoleExportTool::Write(*picture, folder); },
                                   [result, report] {
                                       const RoleExportTool::Result& r = *result;
                                       if (r.ok)
                                           eng::Log::Info(kTag, fmt::format("saved the character to {} ({}x{})", r.path,
                                                                            r.width, r.height));
                                       if (report) report(r);
                                   });
    }

private:
    // The node is the holder made in Save, so the character built beneath it goes too.
    void Finish() { eng::Node::Destroy(&node()); }
};

/// A file name of its own in `folder`: the local time, and a count when that is taken.
std::string NewName(const std::string& folder) {
    // Runs on for the life of the process instead of starting at 1 for each stamp; the loop below
    // just needs an unused number.
    static std::atomic<unsigned> counter{0};
    // The offset is added first, so that gmtime_r, which applies no time zone, yields local
    // fields: 10:00:00 UTC with an offset of 7200 gives "120000".
    const std::int64_t local = eng::WallClock::NowUnixMillis() / 1000 + eng::WallClock::LocalOffsetSeconds();
    const std::time_t t = std::time_t(local);
    std::tm tm{};
    gmtime_r(&t, &tm);
    const std::string stamp = fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                          tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string name = fmt::format("character_{}.png", stamp);
    while (eng::Files::ExistsAt(folder + "/" + name)) name = fmt::format("character_{}_{}.png", stamp, ++counter);
    // The name is free but not reserved: the caller must keep others from choosing one until the
    // file is written.
    return name;
}

/// Temporary files left in `folder` by an earlier run that was killed while writing.
void RemoveStaleTemps(const std::string& folder) {
    // Error codes instead of exceptions: a folder that cannot be read simply ends the sweep, and
    // the save goes on.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(kTempPrefix, 0) == 0) std::filesystem::remove(it->path(), ec);
}

}  // namespace

// Picks the scale that makes the visible figure kFigurePixels tall, whatever empty space surrounds
// it in the canvas.
float RoleExportTool::ScaleFor(const RoleBody& body) {
    // Her figure is what her body layers show: the union of their pictures, in her own units.
    float top = 0, bottom = 0;
    bool any = false;
    const float height = body.node().Size().y;
    for (const auto& ref : body.ListImgBody) {
        const CustomImage* img = ref.Get();
        const eng::Sprite* s = img && img->sprite ? img->sprite.get() : nullptr;
        // Layers without a loaded picture or with no height say nothing about the figure, and a
        // canvas height of 0 would be divided by.
        if (!s || !s->texture || s->canvas.y <= 0 || s->size.y <= 0) continue;
        // Canvas pixels to node units. With a node 1000 high and a canvas of 2000, k is 0.5: a
        // layer at offset 200, 1600 tall, spans 100 to 900. Another spanning 50 to 300 widens the
        // union to 50 to 900, so the scale is kFigurePixels / 850.
        const float k = height / s->canvas.y;
        const float t = s->offset.y * k, b = (s->offset.y + s->size.y) * k;
        top = any ? std::min(top, t) : t;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    // No usable layer, or a figure under one unit tall, would give a senseless or infinite scale.
    if (!any || bottom - top < 1) return kScale;
    return float(kFigurePixels) / (bottom - top);
}

RoleExportTool::Picture RoleExportTool::Composite(RoleBody& body) {
    Picture out;
    const float scale = ScaleFor(body);
    out.scale = scale;
    eng::Node& node = body.node();
    const eng::Vec2 size = node.Size();
    // The pivot is the origin of her units, with y up. For a 200 by 400 node, pivot (0.5, 0.5) and
    // scale 2, the shift below is (200, 400), and her top left corner (-100, 200) lands on pixel
    // (0, 0).
    const eng::Vec2 pivot = node.rect.pivot;
    // Her own units to pixels: y down, the top left of her rectangle at (0, 0), `scale` a unit,
    // whatever scale and place she has where she stands.
    const eng::Affine local = eng::Affine::Translate({scale * pivot.x * size.x, scale * (1 - pivot.y) * size.y}) *
                              eng::Affine::Scale({scale, -scale});
    // The inverse takes out her place in the scene, since the draws are recorded in world
    // coordinates.
    const eng::Affine worldToPixel = local * node.LocalToWorld().Inverse();
    // Rounded up so that a fraction of a pixel at the right or bottom edge still has room: 300.2
    // becomes 301.
    const SDL_Rect target{0, 0, int(std::ceil(size.x * scale)), int(std::ceil(size.y * scale))};
    eng::NodeDrawInfo info{node, node.LocalToWorld(), eng::Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, 1};
    eng::CpuCompositor cpu;
    eng::DrawList children;
    eng::RecordSubtree(info.node, children, false);
    if (!cpu.Build(children, worldToPixel, target)) {
        eng::Log::Error(kTag, fmt::format("{} cannot be composited on the CPU; nothing is saved", node.Path()));
        return out;
    }
    cpu.Composite(eng::WorkerPool::Current());
    const eng::PixelBuffer& px = cpu.result();
    // Where the result lies within the target; its pixel (0, 0) is target pixel (b.x, b.y), which
    // the final transform has to allow for.
    const SDL_Rect b = cpu.bounds();
    // Cut to what is not transparent, then the margin.
    int x0 = px.width, y0 = px.height, x1 = -1, y1 = -1;
    // Finds the inclusive box of pixels with any alpha. The bounds start inside out, so the first
    // such pixel sets all four.
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.AlphaAt(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    // x1 is still -1 when no pixel had any alpha; there is then no box to cut.
    if (x1 < 0) {
        eng::Log::Error(kTag, fmt::format("{} draws nothing; nothing is saved", node.Path()));
        return out;
    }
    // Both ends count, hence the + 1: columns 10 to 19 make 10 pixels, plus a margin on either
    // side.
    const int w = x1 - x0 + 1 + 2 * kMargin, h = y1 - y0 + 1 + 2 * kMargin;
    out.pixels.width = w;
    out.pixels.height = h;
    // Zero is fully transparent, so the margin needs no further drawing. The casts keep the
    // product out of int.
    out.pixels.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    // Copies the box row by row, four bytes a pixel, shifted right and down by the margin.
    for (int y = y0; y <= y1; ++y)
        std::copy_n(&px.rgba[(size_t(y) * size_t(px.width) + size_t(x0)) * 4], size_t(x1 - x0 + 1) * 4,
                    &out.pixels.rgba[(size_t(y - y0 + kMargin) * size_t(w) + size_t(kMargin)) * 4]);
    // Maps her units to the finished picture. A point at target column 50, with bounds starting at
    // 5 and the cut at 20, ends in column kMargin + 25.
    out.localToPixel = eng::Affine::Translate({float(kMargin - x0 - b.x), float(kMargin - y0 - b.y)}) * local;
    return out;
}

std::string RoleExportTool::EncodePng(const eng::PixelBuffer& premultiplied) {
    std::vector<uint8_t> straight(premultiplied.rgba.size());
    for (size_t i = 0; i + 3 < straight.size(); i += 4) {
        // Undoes the premultiplication, rounding to nearest: colour 64 at alpha 128 gives (64 *
        // 255 + 64) / 128 = 128. The cap at 255 catches a colour above its alpha, and alpha 0
        // gives black instead of a division by zero.
        const unsigned a = premultiplied.rgba[i + 3];
        straight[i + 3] = uint8_t(a);
        for (size_t k = 0; k < 3; ++k)
            straight[i + k] = a ? uint8_t(std::min(255u, (premultiplied.rgba[i + k] * 255u + a / 2) / a)) : 0;
    }
    return eng::EncodePngPixels(straight.data(), premultiplied.width, premultiplied.height, true);
}

RoleExportTool::Result RoleExportTool::Write(const Picture& picture, const std::string& folder) {
    Result r;
    // Starts as a failure, so the early returns need to set nothing; the success text replaces it
    // at the end.
    r.message = NotSaved();
    if (folder.empty()) {
        eng::Log::Error(kTag, "there is no folder for pictures on this device; nothing is saved");
        return r;
    }
    // Encoded before the lock is taken, so that saves running side by side wait for each other
    // just during the file work.
    const std::string bytes = EncodePng(picture.pixels);
    if (bytes.empty()) {
        eng::Log::Error(kTag, fmt::format("cannot encode a {}x{} picture", picture.pixels.width, picture.pixels.height));
        return r;
    }
    if (!eng::Files::MakeFolders(folder)) {
        eng::Log::Error(kTag, fmt::format("cannot create the folder {}; nothing is saved", folder));
        return r;
    }
    // The decode queue runs jobs side by side: two saves must not sweep each other's temporary
    // file away nor pick the same name.
    static std::mutex writing;
    // Held until the file is written, because NewName merely checks that a name is free.
    std::lock_guard lock(writing);
    RemoveStaleTemps(folder);
    const std::string path = folder + "/" + NewName(folder);
    // Files writes a temporary file, syncs it and renames it: a full folder or a kill leaves no half picture.
    if (!eng::Files::WriteAt(path, bytes.data(), bytes.size())) return r;
    r.ok = true;
    r.path = path;
    r.width = picture.pixels.width;
    r.height = picture.pixels.height;
    r.localToPixel = picture.localToPixel;
    r.scale = picture.scale;
    // The pattern is looked up at run time, so fmt cannot check it when compiling: it may refer to
    // one argument, the folder.
    r.message = fmt::format(fmt::runtime(LanguageConfig::GetTextOrEmpty(kSavedText)), ShownFolder(folder));
    return r;
}

// Shortens a path to its last two folders for the message: "/data/media/DCIM/Camera/" becomes
// "DCIM/Camera".
std::string RoleExportTool::ShownFolder(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    const size_t last = f.find_last_of('/');
    // "Camera" and "/Camera" have nothing before them to add. Returning here also keeps last - 1
    // below from wrapping around.
    if (last == std::string::npos || last == 0) return f;
    const size_t before = f.find_last_of('/', last - 1);
    return before == std::string::npos ? f : f.substr(before + 1);
}

void RoleExportTool::Save(const RoleBodyData& record, std::function<void(const Result&)> done) {
    // Reports before Save returns. It refers to `done` itself, so it must not be called after
    // `done` has moved to the runner.
    auto fail = [&done](const char* why) {
        eng::Log::Error(kTag, why);
        Result r;
        r.message = NotSaved();
        if (done) done(r);
    };
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) return fail("no scene to dress the character in; nothing is saved");
    // Checked before anything is built, so this failure leaves no nodes to remove.
    const std::string folder = sdk::Device::Get().CameraFolder();
    if (folder.empty()) return fail("there is no folder for pictures on this device; nothing is saved");
    // Outside every canvas: dressed and composited, never drawn on screen nor hit by a tap.
    eng::Node* holder = scene->CreateNode("RoleExport");
    eng::Node* built = eng::Templates::InstantiateUnder(RoleBody::kClassName, *holder);
    RoleBody* body = built ? built->GetComponent<RoleBody>() : nullptr;
    if (!body) {
        eng::Node::Destroy(holder);
        return fail("the character template cannot be built; nothing is saved");
    }
    // A copy, because the changes below must not reach the caller's record.
    auto copy = std::make_shared<RoleBodyData>(record);
    copy->scale = 1;
    copy->primpType = PrimpType::DressUp;
    body->ReView(copy);
    // Has to follow ReView, which dresses her from the record; the stickers are left out of the
    // picture.
    body->HidePart(GoodsType::Sticker);
    auto* runner = holder->AddComponent<RoleExportRunner>();
    runner->body = eng::Ref<RoleBody>(body);
    runner->folder = folder;
    runner->done = std::move(done);
    // The limit of kPieceWaitSeconds counts from here, in real time.
    runner->started = eng::Time::realtimeSinceStartup();
}

// The button is disabled before Save is called because a failure may report at once, and that
// report enables it again.
void RoleExportTool::SaveForPlayer(const RoleBodyData& record, eng::Ref<eng::Button> button) {
    if (eng::Button* b = button.Get()) b->interactable = false;  // one picture at a time
    // The reference is looked up anew when the result comes, as the button may be gone by then.
    Save(record, [button](const Result& r) {
        if (eng::Button* b = button.Get()) b->interactable = true;
        // Needs a file that exists, hence just on success; the toast is shown either way.
        if (r.ok) sdk::Device::Get().ScanMedia(r.path, r.message);
        ToastTip::Say(r.message);
    });
}
