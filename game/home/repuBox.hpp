#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>

namespace eng {
class Button;
class InputField;
class Node;
class Tweener;
}  // namespace eng

/// The rating star box: five stars; five open the store page, one to four show a feedback board.
/// It lives in the rating pop-up and, embedded, in the settings; both show and hide it themselves,
/// so it binds and registers on waking, as a screen does on its first Init.
class repuBox final : public ViewBase {
public:
    static constexpr const char* kClassName = "repuBox";
    const char* TypeName() const override { return kClassName; }
    /// Seconds between a star press and its follow-up.
    static constexpr float kFollowUpDelay = 0.5f;
    /// Messages after the box closes: feedback sent, five stars with the store page opened, and
    /// five stars when the store page could not be opened.
    static constexpr const char* kFeedbackThanksText = "10257";
    static constexpr const char* kRatingThanksText = "10258";
    static constexpr const char* kStoreUnavailableText = "10259";

    void Start() override;
    void RegisterButtons() override;

    /// The star board, no star lit, the feedback field empty.
    void ResetCurrView();
    void SetSatr(std::int32_t num);
    void ClickStarBtn(std::int32_t index);
    /// Opens the store's page of the game; whether it opened.
    bool Apprais();
    void hideTheView();
    void OnClickEnter();
    /// Whether a star's follow-up is waiting.
    bool HasPendingFollowUp() const;

    eng::Ref<eng::Node> currView;
    eng::Ref<eng::Node> board1, board2;
    eng::Ref<eng::Button> btnClose, btnNothx;
    eng::Ref<eng::Node> starsBox;
    eng::Ref<eng::InputField> input;
    eng::Ref<eng::Button> btnEnter;
    std::int32_t currClickindex = -1;
    std::int32_t currAddAnimIndex = 0;

protected:
    void DeclareBindings() override;

private:
    void FollowUp(std::int32_t index);
    static constexpr int kStars = 5;
    eng::Ref<eng::Button> stars_[kStars];
    std::shared_ptr<eng::Tweener> pending_;
};
