#pragma once
#include "game/shell/ViewBase.hpp"

#include <cstdint>

namespace eng {
class Task;
}

/// A screen without content that the start-up opens with the audio, loading and advertising
/// screens. While open it runs a sequence that takes one step per frame and never ends.
class Extra3x02View final : public ViewBase {
public:
    static constexpr const char* kClassName = "Extra3x02View";
    const char* TypeName() const override { return kClassName; }
    /// Nothing to see: the back key passes on to the screens.
    bool TakesBackKey() const override { return false; }

    void Open(const ViewDataPtr& data) override;
    void Close() override;

    /// Steps the sequence took since the screen was created.
    std::int64_t steps() const { return steps_; }

private:
    eng::Task Extra();
    std::int64_t steps_ = 0;
};
