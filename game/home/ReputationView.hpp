#pragma once
#include "game/shell/ViewBase.hpp"

/// The rating pop-up, shown once: the screen that carries the star box.
class ReputationView final : public ViewBase {
public:
    static constexpr const char* kClassName = "ReputationView";
    const char* TypeName() const override { return kClassName; }

    void Open(const ViewDataPtr& data) override;
    void Close() override;

private:
    static void ShowGuideBackground(bool show);
};
