#include "game/widgets/PromptBoxView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/shell/AnimTool.hpp"

namespace {

// Expects "#RRGGBB": "#68353C" is read at offsets 1, 3 and 5 and gives 104, 53, 60. std::stoul
// throws when a pair does not start with a hex digit.
eng::Color HtmlColor(std::string_view hex) {
    auto byte = [&](size_t at) { return int(std::stoul(std::string(hex.substr(at, 2)), nullptr, 16)); };
    return eng::Color::Bytes(byte(1), byte(3), byte(5));
}

void SetChildActive(eng::Node& parent, const char* name, bool active) {
    if (eng::Node* child = parent.Find(name)) child->SetActive(active);
}

}  // namespace

void PromptBoxView::DeclareBindings() {
    Bind(kContentPath, txtContent);
    // The back key is the cross when the dialog offers one (the caller hears nothing), else the
    // first button: every question the game asks puts its "no" (or its lone "OK") there.
    BindBack(kClosePath, btnClose);
    BindBack(kBtn1Path, btn1);
    Bind(kBtn2Path, btn2);
    Bind(kPanelPath, animTool);
}

void PromptBoxView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    // Where the template puts the first button; OnFresh moves it for a one-button dialog.
    if (btn1 && !btn1XKnown_) {
        // Read once only: a one-button opening sets this x to 0, and a later Init would otherwise
        // take that for the template's position.
        btn1X_ = btn1->node().rect.anchoredPosition.x;
        btn1XKnown_ = true;
    }
}

void PromptBoxView::RegisterButtons() {
    AddClick(btn1, [this] { OnClicked1(); });
    AddClick(btn2, [this] { OnClicked2(); });
    AddClick(btnClose, [this] { OnClickedClose(); });
}

void PromptBoxView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<PromptBoxViewData>(data);
    answered_ = false;
    OnFresh();
    if (animTool) animTool->Play_Open();
}

eng::Button* PromptBoxView::BackButton() const {
    // Once answered the dialog is on its way out: a second back press is not a second answer.
    return answered_ ? nullptr : ViewBase::BackButton();
}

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
    SetButton(btn1.Get(), d.btn1Text, d.btn1Color);
    SetButton(btn2.Get(), d.btn2Text, d.btn2Color);
    if (btn1) btn1->node().rect.anchoredPosition.x = d.isOneBtn ? 0.f : btn1X_;
    if (d.isOneBtn) {
        if (btn1) {
            SetChildActive(btn1->node(), "red", false);
            SetChildActive(btn1->node(), "blue", true);
        }
        if (btn2) btn2->node().SetActive(false);
    }
    MatchAnswerSizes(!d.isOneBtn);
}

void PromptBoxView::MatchAnswerSizes(bool both) {
    // Two answers side by side read as a pair only in one size: a long one ("Nicht speichern")
    // shrinks to fit its button, and the short one beside it is set at that size too.
    eng::Text* labels[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (eng::Button* b = (i == 0 ? btn1 : btn2).Get())
            if (eng::Node* n = b->node().Find("text")) labels[i] = n->GetComponent<eng::Text>();
    if (answerSize_ == 0 && labels[0]) answerSize_ = labels[0]->fontSize;
    int size = answerSize_;
    for (int i = 0; i < (both ? 2 : 1); ++i)
        if (eng::Text* t = labels[i]; t && t->bestFit && !t->text().empty()) {
            const eng::Vec2 box = t->node().Size();
            eng::TextLayoutRequest req{t->text(), answerSize_, t->bold, t->wrap ? int(box.x) : 0, t->alignment, t->lineSpacing};
            size = std::min(size, eng::FontChain::Default().FitSize(req, {int(box.x), int(box.y)}, t->minSize));
        }
    for (eng::Text* t : labels)
        if (t) t->fontSize = size;
}

void PromptBoxView::Leave(std::optional<PromptButton> pressed) {
    if (answered_) return;
    answered_ = true;
    auto callback = pressed && _data ? _data->Callback : nullptr;
    eng::Ref<PromptBoxView> self(this);
    auto finish = [self, callback, pressed] {
        if (callback) callback(*pressed);
        PromptBoxView* view = self.Get();
        if (view && view->GetStatu() == ViewStatu::开启) view->Close();
    };
    if (animTool)
        animTool->Play_Close(finish);
    else
        finish();
}

void PromptBoxView::OnClicked1() { Leave(PromptButton::btn1); }
void PromptBoxView::OnClicked2() { Leave(PromptButton::btn2); }
void PromptBoxView::OnClickedClose() { Leave(std::nullopt); }
