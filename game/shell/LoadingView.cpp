#include "game/shell/LoadingView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

#include <algorithm>
#include <cmath>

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
}

eng::Task LoadingView::ShowBackground() {
    co_await eng::NextFrame();
    eng::Image* image = background.Get();
    if (!image) co_return;  // logged when the screen was bound
    // The picture carries its own colours; the placeholder colour would tint it.
    if (image->SetSpriteByName(deferredBackground)) image->color = eng::Color::White();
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
