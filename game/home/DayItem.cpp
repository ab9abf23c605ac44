/*
 * Runs one day cell of the sign-in calendar. The cell learns its day from its node's name, takes
 * its reward icons from the storage's reward arrays by that index, and passes taps with the same
 * index to the sign-in view. The seventh day holds two boxes, so its marks are switched in pairs.
 * Received, selected and ad marks form a ranking in which turning on a higher one turns off those
 * below it.
 */
#include "game/home/DayItem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/home/SignInView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "DayItem";

void ShowIcon(eng::Node* at, std::int32_t dressID) {
    eng::Image* img = at ? at->GetComponent<eng::Image>() : nullptr;
    if (!img) return;
    const DressConfig* table = Global::GetData<DressConfig>();
    const DressData* row = table ? table->GetDataByID(dressID) : nullptr;
    if (!row) {
        eng::Log::Error(kTag, fmt::format("sign-in reward {} has no dress row; its day shows no icon", dressID));
        img->node().SetActive(false);
        return;
    }
    // The picture arrives through a callback, which checks both pointers; if no picture is
    // delivered, the image keeps the sprite it had.
    TextureTool::getInstance().LoadSprite(img, row->ImgExtraIcon, true,
                                          [](eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
                                              if (delivered && picture) delivered->sprite = std::move(picture);
                                          });
}
}  // namespace

bool DayItem::IsDay7() const { return node().name() == "dayItem7"; }

// Gives a zero-based day: "0" to "5" map to 0 to 5 and "dayItem7" to 6. Other names, "6" included,
// give -1, which callers must test before using it as an index.
std::int32_t DayItem::DayIndex() const {
    if (IsDay7()) return 6;
    const std::string& name = node().name();
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '5') return name[0] - '0';
    return -1;
}

void DayItem::SetActive(const char* path, bool on) {
    if (eng::Node* n = node().Find(path)) n->SetActive(on);
}

void DayItem::InitView() {
    // Guards against repeated calls, which would otherwise add a second listener and report each
    // tap twice.
    if (!bound_) {
        bound_ = true;
        if (DayIndex() < 0) eng::Log::Error(kTag, fmt::format("day item '{}' names no day of the calendar", node().name()));
        ButtonExtension::AddListener(node().GetComponent<eng::Button>(), [this] { OnClickBtn(); });
    }
    if (!iconsShown_) {
        iconsShown_ = true;
        SetRewardIcon();
    }
    // Runs on every call, unlike the two guarded steps above, so a cell initialised again starts
    // without its ad mark.
    ShowAd(false);
}

void DayItem::SetRewardIcon() {
    if (IsDay7()) {
        ShowIcon(node().Find("box1/icon"), Storage::RewardsIDArrDay7[0]);
        ShowIcon(node().Find("box2/icon"), Storage::RewardsIDArrDay7[1]);
        return;
    }
    const std::int32_t day = DayIndex();
    if (day >= 0 && day < std::int32_t(Storage::RewardsIDArr.size())) ShowIcon(node().Find("icon"), Storage::RewardsIDArr[day]);
}

void DayItem::ShowAd(bool isTrue) { SetActive("ad", isTrue); }

// Turning the mark off does not bring the ad mark back; that needs a separate ShowAd(true)
// afterwards.
void DayItem::ShowAndHideSele(bool isTrue) {
    if (IsDay7()) {
        SetActive("box1/sele", isTrue);
        SetActive("box2/sele", isTrue);
    } else {
        SetActive("sele", isTrue);
    }
    if (isTrue) ShowAd(false);
}

void DayItem::ShowAndHideReceived(bool isTrue) {
    if (IsDay7()) {
        SetActive("box1/received", isTrue);
        SetActive("box2/received", isTrue);
    } else {
        SetActive("received", isTrue);
    }
    // Clearing the received mark leaves the other two untouched, so a caller resetting the cell
    // has to set them itself.
    if (isTrue) {
        ShowAndHideSele(false);
        ShowAd(false);
    }
}

void DayItem::OnClickBtn() {
    const std::int32_t day = DayIndex();
    if (day < 0 || !Global::VM) return;
    if (auto* view = Global::VM->GetView<SignInView>())
        if (view->GetStatu() == ViewStatu::开启) view->ReceiveClickDayItem(day);
}
