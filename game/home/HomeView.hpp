#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>

namespace eng {
class Button;
class Node;
class ParticleSystem;
class Text;
}  // namespace eng
class RoleBody;
class RoleEdit;
class RoleEditBar;

/// The screen between activities: the selected character on a stage, the star count, the start
/// button into the editor and the card bar. Opening it is also when the game decides, once per
/// calendar day, whether to offer the sign-in and the notice, and whether to run the first-run and
/// create-a-character guides.
class HomeView final : public ViewBase {
public:
    static constexpr const char* kClassName = "HomeView";
    const char* TypeName() const override { return kClassName; }
    /// The character's scale on the stage.
    static constexpr float kRoleScale = 0.7f;

    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    void RegisterEvent() override;

    void OnFreshStars(std::int32_t val);
    /// Opens the card in the editor; logs and stays when it is not stored.
    void OnEditRoleEdit(RoleEdit* card);
    void OnClickedStart();
    void OnSwitchRoleEdit(RoleEdit* card);
    void OnDeleteRoleEdit(bool success, RoleEdit* card);
    /// The once-a-day decision: sets the in-memory offers of the sign-in and the notice.
    static void DecideDailyOffers();
    /// Closes home once the dress-up screen just opened shows (nothing when it could not be made),
    /// so that home stays on screen while the editor decodes its pictures.
    static void CloseWhenEditorShows();
    /// Whether every online reward set is fully collected (also for an empty table).
    static bool isGetAllOnlineGift();
    /// The day's sign-in or notice was put away: when home is the screen in front and nothing
    /// else of the day is still to be offered, the create-a-character guide follows, as it would
    /// on the next opening of home.
    static void OnDailyOfferClosed();

    eng::Ref<eng::Button> btnStart;
    eng::Ref<RoleBody> roleBody;
    eng::Ref<eng::Button> btnMiniGame;
    eng::Ref<eng::Text> txtStarCount;
    eng::Ref<eng::ParticleSystem> parRole, parStar, parLight;
    PoolManager roleEditPool;
    eng::Ref<eng::Node> guideCreateRolePos;
    eng::Ref<RoleEditBar> currRoleEdit;

protected:
    void DeclareBindings() override;

private:
    void OnFresh();
    void OpenNext();
    void OpenCreateGuide();
    void OpenEditor(std::int32_t id);
    /// Holds the room's effects still while another screen is in front of home.
    void RestEffectsWhenCovered();
};
