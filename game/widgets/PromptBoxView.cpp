#include "game/widgets/PromptBoxView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/shell/AnimTool.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"

namespace {

constexpr const char* kTag = "PromptBoxView";

eng::Color HtmlColor(std::string_view hex) {
    auto byte = [&](size_t at) { return int(std::stoul(std::string(hex.substr(at, 2)), nullptr, 16)); };
    return eng::Color::Bytes(byte(1), byte(3), byte(5));
}

void SetChildActive(eng::Node& parent, const char* name, bool active) {
    if (eng::Node* child = parent.Find(name)) child->SetActive(active);
}

}  // namespace

void PromptBoxView::Register(eng::ComponentFactory& factory) {
    factory.Register<PromptBoxView>(kClassName, [](PromptBoxView&, const nlohmann::json&, eng::TemplateContext&) {});
    Utils::SetNoticeOpener([](const std::string& message, const std::string& button) {
        auto prompt = std::make_shared<PromptBoxViewData>();
        prompt->Content = message;
        prompt->btn1Text = button;
        prompt->btn1Color = popBtnColorType::blue;
        prompt->isOneBtn = true;
        if (Global::VM)
            Global::VM->OpenView(kClassName, prompt);
        else
            eng::Log::Error(kTag, "no screen manager to open the notice: " + message);
    });
}

void PromptBoxView::Bind() {
    eng::Node& n = node();
    auto find = [&](const char* path) {
        eng::Node* child = n.Find(path);
        if (!child) eng::Log::Error(kTag, fmt::format("{} has no child {}", n.name(), path));
        return child;
    };
    if (eng::Node* c = find(kContentPath)) txtContent = c->GetComponent<eng::Text>();
    if (eng::Node* c = find(kBtn1Path)) {
        btn1 = c->GetComponent<eng::Button>();
        btn1X_ = c->rect.anchoredPosition.x;
    }
    if (eng::Node* c = find(kBtn2Path)) btn2 = c->GetComponent<eng::Button>();
    if (eng::Node* c = find(kClosePath)) btnClose = c->GetComponent<eng::Button>();
    if (eng::Node* c = find(kPanelPath)) animTool = c->GetComponent<AnimTool>();
}

void PromptBoxView::Init(const ViewDataPtr& data) { ViewBase::Init(data); }

void PromptBoxView::RegisterButtons() {
    ViewBase::RegisterButtons();
    Bind();
    ButtonExtension::AddListener(btn1, [this] { OnClicked1(); });
    ButtonExtension::AddListener(btn2, [this] { OnClicked2(); });
    ButtonExtension::AddListener(btnClose, [this] { OnClickedClose(); });
}

void PromptBoxView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = ViewDataAs<PromptBoxViewData>(data);
    answered_ = false;
    OnFresh();
    if (animTool) animTool->Play_Open();
}

void PromptBoxView::Close() { ViewBase::Close(); }

void PromptBoxView::SetButton(eng::Button* button, const std::string& label, popBtnColorType color) {
    if (!button) return;
    eng::Node& n = button->node();
    if (eng::Node* text = n.Find("text"))
        if (auto* t = text->GetComponent<eng::Text>()) {
            t->SetText(label);
            t->color = HtmlColor(static_cast<std::int32_t>(color) != 0 ? kBlueLabel : kRedLabel);
        }
    SetChildActive(n, "red", color == popBtnColorType::red);
    SetChildActive(n, "blue", color == popBtnColorType::blue);
    n.SetActive(true);
}

void PromptBoxView::OnFresh() {
    // A foreign or missing record still gives a dialog that can be left.
    static const PromptBoxViewData empty;
    const PromptBoxViewData& d = _data ? *_data : empty;
    if (txtContent) txtContent->SetText(d.Content);
    if (btnClose) btnClose->node().SetActive(d.isShowClose);
    SetButton(btn1, d.btn1Text, d.btn1Color);
    SetButton(btn2, d.btn2Text, d.btn2Color);
    if (btn1) btn1->node().rect.anchoredPosition.x = d.isOneBtn ? 0.f : btn1X_;
    if (d.isOneBtn) {
        if (btn1) {
            SetChildActive(btn1->node(), "red", false);
            SetChildActive(btn1->node(), "blue", true);
        }
        if (btn2) btn2->node().SetActive(false);
    }
}

void PromptBoxView::Leave(bool answer, const std::string& label) {
    if (answered_) return;
    answered_ = true;
    auto callback = answer && _data ? _data->Callback : nullptr;
    eng::Ref<PromptBoxView> self(this);
    auto finish = [self, callback, label] {
        if (callback) callback(label);
        PromptBoxView* view = self.Get();
        if (view && view->GetStatu() == ViewStatu::开启) view->Close();
    };
    if (animTool)
        animTool->Play_Close(finish);
    else
        finish();
}

void PromptBoxView::OnClicked1() { Leave(true, _data ? _data->btn1Text : std::string()); }
void PromptBoxView::OnClicked2() { Leave(true, _data ? _data->btn2Text : std::string()); }
void PromptBoxView::OnClickedClose() { Leave(false, std::string()); }
