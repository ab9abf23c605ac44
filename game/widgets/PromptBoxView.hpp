#pragma once
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng {
class Button;
class Text;
}  // namespace eng
class AnimTool;

/// Colour of a prompt button: its background and the colour of its label.
enum class popBtnColorType : std::int32_t {
    red = 0,
    blue = 1,
};

/// Which labelled button of the prompt box was pressed.
enum class PromptButton : std::int32_t {
    btn1 = 1,
    btn2 = 2,
};

/// One confirmation request. The answer names the pressed button, so a caller never compares
/// translated labels (which may be missing or alike in a language).
class PromptBoxViewData final : public ViewData {
public:
    std::string Content;
    /// Called with the pressed button once the dialog has popped out; never for the cross.
    std::function<void(PromptButton)> Callback;
    std::string btn1Text;
    std::string btn2Text;
    popBtnColorType btn1Color = popBtnColorType::red;
    popBtnColorType btn2Color = popBtnColorType::red;
    bool isShowClose = false;
    bool isOneBtn = false;
};

/// The game's one confirmation dialog: a message with one or two coloured buttons (and optionally a
/// cross), popping in when it opens and out before it answers.
class PromptBoxView final : public ViewBase {
public:
    static constexpr const char* kClassName = "PromptBoxView";
    const char* TypeName() const override { return kClassName; }

    /// Child paths this screen binds (its contract with layouts/PromptBoxView.json).
    static constexpr const char* kPanelPath = "panel";
    static constexpr const char* kContentPath = "panel/txtContent";
    static constexpr const char* kBtn1Path = "panel/btn1";
    static constexpr const char* kBtn2Path = "panel/btn2";
    static constexpr const char* kClosePath = "panel/btnClose";
    /// Label colours, also used by the button text recolouring widget.
    static constexpr const char* kRedLabel = "#68353C";
    static constexpr const char* kBlueLabel = "#344C6B";

    void Init(const ViewDataPtr& data) override;
    /// Keeps the record (none when `data` is not a PromptBoxViewData), lays the dialog out and pops
    /// it in.
    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;
    eng::Button* BackButton() const override;

    void OnFresh();
    void OnClicked1();
    void OnClicked2();
    void OnClickedClose();

    eng::Ref<eng::Text> txtContent;
    eng::Ref<eng::Button> btn1;
    eng::Ref<eng::Button> btn2;
    eng::Ref<eng::Button> btnClose;
    eng::Ref<AnimTool> animTool;

    const std::shared_ptr<PromptBoxViewData>& data() const { return _data; }

protected:
    void DeclareBindings() override;

private:
    /// Pops the dialog out, then answers `pressed` (none for the cross) and closes.
    void Leave(std::optional<PromptButton> pressed);
    static void SetButton(eng::Button* button, const std::string& label, popBtnColorType color);
    /// Sets the shown answers in one size: the template's, or the largest at which each fits.
    void MatchAnswerSizes(bool both);

    std::shared_ptr<PromptBoxViewData> _data;
    /// Set by the first press of an opening: a second tap while the dialog pops out must not give
    /// the caller a second answer (a card deleted twice, two free uses consumed).
    bool answered_ = false;
    /// Where the template puts the first button beside the second; alone it moves to the middle.
    float btn1X_ = 0;
    bool btn1XKnown_ = false;
    /// The template's size of the answers (units), before any opening matched them.
    int answerSize_ = 0;
};
