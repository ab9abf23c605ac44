#include "game/shell/LoadingView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/Resources.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

#include <algorithm>
#include <cmath>
#include <set>

void LoadingView::DeclareBindings() {
    Bind(kFillPath, progressfill);
    Bind(kLabelPath, loadingdescript);
    Bind(kBackgroundPath, background);
}

void LoadingView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    LoadTables();
    StartProgress();
    if (!deferredBackground.empty()) StartCoroutine(ShowBackground());
    StartCoroutine(PrepareCards());
}

eng::Task LoadingView::ShowBackground() {
    co_await eng::NextFrame();
    eng::Image* image = background.Get();
    if (!image) co_return;  // logged when the screen was bound
    // The picture carries its own colours; the placeholder colour would tint it.
    if (image->SetSpriteByName(deferredBackground)) image->color = eng::Color::White();
}

std::vector<std::string> LoadingView::CardPictures(size_t maxCards) {
    std::vector<std::string> names;
    const DressConfig* dress = Global::GetData<DressConfig>();
    const PieceConfig* pieces = Global::GetData<PieceConfig>();
    if (!dress || !pieces) return names;
    std::set<std::string> seen;
    const auto ids = Storage::GetAllRoleEditIdList();
    for (size_t c = 0; c < ids.size() && c < maxCards; ++c) {
        auto card = Storage::GetRoleEditData(ids[c]);
        if (!card || !card->RoleData) continue;
        for (const auto& [type, id] : card->RoleData->dicBodyID) {
            const DressData* item = dress->GetDataByID(id);
            // Remote pictures come over the network; make-up layers that the card does not show
            // are decoded when first drawn, and stay so.
            if (!item || !item->IsLocalRes || item->PrimpTy == PrimpType::MakeUp) continue;
            for (std::int32_t pieceId : item->ContainPieceID)
                if (const PieceData* piece = pieceId > 0 ? pieces->GetDataByID(pieceId) : nullptr)
                    if (!piece->ImgName.empty() && seen.insert(piece->ImgName).second) names.push_back(piece->ImgName);
        }
    }
    return names;
}

eng::Task LoadingView::PrepareCards() {
    // Opening home puts every stored character's outfit on its card, and decoding those pictures
    // one after the other there is most of what its first frame waits for. The bar has seconds to
    // spare: a few a frame are decoded now (on the worker pool where there is one), after the
    // first frames and the background are up.
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    const std::vector<std::string> names = CardPictures(kCardsPrepared);
    // Without a pool each is decoded on this thread: one a frame keeps the bar smooth.
    const size_t perFrame = eng::WorkerPool::Current() ? kPicturesPerFrame : 1;
    for (size_t i = 0; i < names.size(); i += perFrame) {
        const std::vector<std::string> batch(names.begin() + std::ptrdiff_t(i),
                                             names.begin() + std::ptrdiff_t(std::min(names.size(), i + perFrame)));
        eng::Resources::PreloadSprites(batch);
        for (const auto& name : batch) (void)eng::Resources::LoadSprite(name, false);  // kept; a miss is logged at home
        co_await eng::NextFrame();
    }
}

std::string LoadingView::LabelFor(float fill) {
    // The fill is a float: 0.07f is a hair above 0.07, and a plain ceil would show 8%.
    double percent = std::ceil(double(fill) * 100.0 - 1e-4);
    if (fill > 0 && percent < 1) percent = 1;
    percent = std::clamp(percent, 0.0, 100.0);
    return fmt::format("Loading...{}%", int(percent));
}

void LoadingView::LoadTables() {
    GameTables::LoadAll(Global::config_datas);
    Storage::ResetStorgeData();
}

void LoadingView::StartProgress() {
    eng::Ref<LoadingView> self(this);
    if (!progressfill) {
        // Without a bar the game still has to move on after the same time.
        eng::Tween::DelayedCall(kFillSeconds, [self] {
            if (self) self->OnProgressDone();
        }, false)->SetTarget(this);
        return;
    }
    progressfill->fillAmount = 0;
    eng::Ref<eng::Image> fill = progressfill;
    eng::Ref<eng::Text> label = loadingdescript;
    eng::Tween::FillTo(progressfill.Get(), 1, kFillSeconds)
        ->OnUpdate([fill, label] {
            if (fill && label) label->SetText(LabelFor(fill->fillAmount));
        })
        ->OnComplete([self] {
            if (self) self->OnProgressDone();
        });
}

void LoadingView::OnProgressDone() {
    Close();
    if (!Global::VM) return;
    Global::VM->OpenView("ClickEffView");
    Global::VM->OpenView("HomeView");
    Global::VM->OpenView("MenuView");
}
