#pragma once
#include "engine/core/Coroutine.hpp"
#include "game/shell/ViewBase.hpp"

#include <string>
#include <vector>

namespace eng {
class Image;
class Text;
}  // namespace eng

/// The loading screen: loads every data table and does the launch bookkeeping when it opens, then
/// fills its bar over 4.5 seconds, closes itself and opens the click-effect layer, the home screen
/// and the menu frame.
class LoadingView final : public ViewBase {
public:
    static constexpr const char* kClassName = "LoadingView";
    const char* TypeName() const override { return kClassName; }

    /// How long the bar takes to fill.
    static constexpr float kFillSeconds = 4.5f;
    /// Child paths this screen binds (its contract with layouts/LoadingView.json).
    static constexpr const char* kFillPath = "bar/progressfill";
    static constexpr const char* kLabelPath = "loadingdescript";
    static constexpr const char* kBackgroundPath = "bg";

    void Open(const ViewDataPtr& data) override;

    /// "Loading..." followed by the fill as a whole percent rounded up ("Loading...57%").
    static std::string LabelFor(float fill);
    /// The packed pictures the home screen's cards put on for the stored characters (the first
    /// `maxCards`), make-up left out: the loading screen decodes them while its bar fills.
    static std::vector<std::string> CardPictures(size_t maxCards);
    /// How many of them are decoded each frame of the bar (on the worker pool), and for how many
    /// characters.
    static constexpr size_t kPicturesPerFrame = 4;
    static constexpr size_t kCardsPrepared = 10;

    eng::Ref<eng::Text> loadingdescript;
    eng::Ref<eng::Image> progressfill;
    eng::Ref<eng::Image> background;
    /// The full-screen picture behind the bar, put on "bg" one frame after the screen opens: its
    /// decoding costs more than the rest of the first frame together, and the first frame should
    /// show as early as possible. Until then "bg" shows its own colour. Set on the template.
    std::string deferredBackground;

protected:
    void DeclareBindings() override;

private:
    eng::Task ShowBackground();
    eng::Task PrepareCards();
    void LoadTables();
    void StartProgress();
    void OnProgressDone();
};
