/*
 * Places one draggable picture on the photo and keeps its data in step with the player's moves.
 * Init gives the item its id, and Open resets the layout, finds the picture through the dress and
 * piece tables and loads it. Pointer events arrive through the TouchEvent relay; a press selects
 * the item by writing its id to Storage, and a release writes the final position into the shared
 * data. Failure and the close button both hand the item to closeCallBack when there is one.
 */
#include "game/photo/DecorateItem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/SelectedController.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/TouchEvent.hpp"

#include <fmt/format.h>

#include <random>

namespace {

constexpr const char* kTag = "DecorateItem";

/// A random version-4 GUID in its usual text form. Its own generator: drawing from the game's
/// seeded one would shift every random outfit after a sticker is placed.
std::string NewGuid() {
    // Static, so the random device seeds it once and later ids continue the same sequence.
    static std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t hi = engine(), lo = engine();
    // Clears bits 12 to 15 and sets them to 4, the version digit that opens the third group.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Forces the two top bits to binary 10, the standard variant, so the fourth group starts with
    // 8, 9, a or b.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", std::uint32_t(hi >> 32), std::uint32_t((hi >> 16) & 0xFFFF),
                       std::uint32_t(hi & 0xFFFF), std::uint32_t(lo >> 48), lo & 0xFFFFFFFFFFFFull);
}

}  // namespace

void DecorateItem::DeclareBindings() {
    Bind("", rectDeco);
    Bind("icon", imgDeco);
    Bind("", selected);
}

void DecorateItem::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    _data = ViewDataAs<DecorateData>(data);
    if (!_data) _data = std::make_shared<DecorateData>();
    // An id already given is kept, so a repeated Init does not break the link to a selection
    // stored under it.
    if (uniqueId.empty()) uniqueId = NewGuid();
    // The selection control gets the same id, so both compare themselves with one value in
    // Storage.
    if (selected) selected->TheTouchId = uniqueId;
}

void DecorateItem::RegisterEvent() {
    auto* relay = node().GetComponent<TouchEvent>();
    if (!relay) return;
    relay->PointDownEvent = [this](eng::PointerEvent& e) { OnPointerDown(e); };
    relay->pointDragEvent = [this](eng::PointerEvent& e) { OnDrag(e); };
    relay->pointUpEvent = [this](eng::PointerEvent& e) { OnPointerUp(e); };
}

void DecorateItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    // New data replaces the old; without any, the item keeps what Init set, so _data is non-null
    // from here on.
    if (auto d = DataAs<DecorateData>(data)) _data = d;
    if (!_data) _data = std::make_shared<DecorateData>();
    // A drag cut off by closing must not carry on when the item is opened again.
    dragging_ = false;
    eng::Node& n = node();
    // Anchors and pivot in the middle with a zero offset put the item at its parent's centre, and
    // positions saved later are measured from there.
    n.rect.anchorMin = n.rect.anchorMax = {0.5f, 0.5f};
    n.rect.pivot = {0.5f, 0.5f};
    n.rect.localScale = {_data->itemScale, _data->itemScale, 1};
    n.rect.anchoredPosition = {0, 0};
    n.rect.z = 0;
    n.rect.localEuler = {0, 0, _data->rotate};
    eng::Image* img = imgDeco.Get();
    if (img) {
        img->node().rect.localScale = _data->iconScale;
        // Kept transparent until the sprite arrives; the load callback restores the alpha, so no
        // blank rectangle shows meanwhile.
        img->color.a = 0;
        img->raycastTarget = _data->isTouch;
    }
    auto* dress = Global::GetData<DressConfig>();
    auto* pieces = Global::GetData<PieceConfig>();
    const DressData* item = dress ? dress->GetDataByID(_data->dressID) : nullptr;
    const PieceData* piece = nullptr;
    // The dress entry names its pieces, and the first one supplies the picture. An entry with no
    // pieces counts as having no picture.
    if (item && !item->ContainPieceID.empty() && pieces) piece = pieces->GetDataByID(item->ContainPieceID.front());
    if (!item || !piece) {
        CloseSelf(fmt::format("sticker {} has no {} in the catalogue; it is not placed", _data->dressID,
                              item ? "picture" : "item"));
        return;
    }
    if (img) {
        eng::Ref<DecorateItem> self(this);
        TextureTool::getInstance().LoadSprite(
            img, piece->ImgName, item->IsLocalRes, [self](eng::Image* shown, std::shared_ptr<eng::Sprite> s) {
                // The load may finish after the item is gone, or without a sprite; then nothing is
                // touched and the image stays transparent.
                DecorateItem* me = self.Get();
                if (!me || !shown || !s) return;
                shown->sprite = std::move(s);
                // The order matters: the native size needs the new sprite, the item's own size is
                // copied from the image, and the selection frame is measured last from the final
                // size.
                shown->SetNativeSize();
                me->node().rect.sizeDelta = shown->node().rect.sizeDelta;
                shown->color.a = 1;
                if (me->selected) me->selected->UpdateSeleK_wh();
            });
    }
    // Measures the frame with the present size; a load that finishes later measures it again.
    if (selected) selected->UpdateSeleK_wh();
}

void DecorateItem::CloseSelf(const std::string& why) {
    eng::Log::Error(kTag, why);
    // The callback takes over closing, so Close is not called as well.
    if (_data && _data->closeCallBack)
        _data->closeCallBack(this);
    else
        Close();
}

void DecorateItem::OnClickedClose() {
    if (!_data || !_data->isTouch) return;
    eng::Log::Info(kTag, "关闭啦");
    if (_data->closeCallBack)
        _data->closeCallBack(this);
    else
        Close();
}

bool DecorateItem::IsSelected() const {
    // Without the empty test, an item that has no id yet would count as selected whenever no id is
    // stored.
    return !uniqueId.empty() && Storage::PhotoCurrTouchDecorateId == uniqueId;
}

void DecorateItem::OnPointerDown(eng::PointerEvent& e) {
    // Comes before the touch test, so a press on a fixed item still makes it the current one,
    // although it cannot be dragged.
    Storage::PhotoCurrTouchDecorateId = uniqueId;
    if (!_data || !_data->isTouch) return;
    dragging_ = true;
    // Keeps the grip point under the finger: an item at (100, 50) pressed at (110, 45) gets offset
    // (-10, 5), and dragging to (200, 80) puts it at (190, 85).
    offset_ = node().WorldPosition() - e.position;
}

void DecorateItem::OnDrag(eng::PointerEvent& e) {
    // Needs a press on this item first, since offset_ is meaningless without one.
    if (!_data || !_data->isTouch || !dragging_) return;
    node().SetWorldPosition(e.position + offset_);
}

void DecorateItem::OnPointerUp(eng::PointerEvent&) {
    if (!_data || !_data->isTouch || !dragging_) return;
    dragging_ = false;
    const eng::RectTransform& r = node().rect;
    // Saved in anchored units, not world ones, and just on release; during a drag the data still
    // holds the earlier position.
    _data->pos = {r.anchoredPosition.x, r.anchoredPosition.y, r.z};
    if (selected) selected->MoveTheCcentralPoint();
}
