#pragma once
#include "engine/core/Component.hpp"

#include <cstdint>

namespace eng {
class Node;
}

/// One day of the seven-day calendar. It knows its day from its node's name ("0" to "5" for days 1
/// to 6, "dayItem7" for day 7) and shows the day's marks: "sele" (the day has arrived), "received"
/// (its reward was taken) and "ad" (a missed day, claimed by a video). Day 7 carries two boxes,
/// each with its own icon and marks.
class DayItem final : public eng::Component {
public:
    static constexpr const char* kClassName = "DayItem";
    const char* TypeName() const override { return kClassName; }

    /// Binds the day's press (once for the item's lifetime), shows its reward icons and hides "ad".
    void InitView();
    void SetRewardIcon();
    void ShowAndHideSele(bool isTrue);
    void ShowAndHideReceived(bool isTrue);
    void ShowAd(bool isTrue);
    /// The day's index, 0 to 6; -1 (logged once) for a node name that names no day.
    std::int32_t DayIndex() const;
    bool IsDay7() const;
    /// The press: a claim attempt on the open sign-in screen.
    void OnClickBtn();

private:
    void SetActive(const char* path, bool on);
    bool bound_ = false;
    bool iconsShown_ = false;
};
