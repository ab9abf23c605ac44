/*
 * Draws one item cell: the picture is loaded through the texture tool, and the shade and the tick
 * follow the ownership kept in storage. shownIcon_ holds the last picture asked for, so OnFresh
 * can be repeated for lock changes without another load.
 */
#include "game/home/PartDressItem.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"

void PartDressItem::DeclareBindings() {
    Bind("imgIcon", imgIcon);
    Bind("imgShadow", imgShadow);
    Bind("imgSele", imgSele);
    Bind("waitSelectionEff", waitSelectionEff);
}

void PartDressItem::Init(const ViewDataPtr& data) { ViewBase::Init(data); }

void PartDressItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<PartDressItemData>(data);
    OnFresh();
    // A cell reused from the pool may still have its glow on, so each opening starts with it off.
    IsShowWaitSeleEff(false);
}

void PartDressItem::Close() {
    ViewBase::Close();
    // A parked cell handed out again for another item must not keep this one's picture.
    shownIcon_.clear();
    if (eng::Image* img = imgIcon.Get()) {
        // A load still under way is dropped before the sprite is cleared; otherwise it could
        // arrive later and put the old picture back.
        TextureTool::getInstance().DropPendingFor(img);
        img->sprite = nullptr;
    }
}

void PartDressItem::OnFresh() {
    const DressConfig* table = Global::GetData<DressConfig>();
    const bool known = _data && table && table->GetDataByID(_data->DressID);
    eng::Image* img = imgIcon.Get();
    if (img) {
        // An id missing from the dress table is treated like an empty icon name, which hides the
        // image node.
        const std::string icon = known ? _data->ItemIcon : std::string();
        img->node().SetActive(!icon.empty());
        if (!icon.empty() && icon != shownIcon_) {
            // Noted when the load is requested, not when it arrives, so a refresh in between does
            // not request it twice.
            shownIcon_ = icon;
            TextureTool::getInstance().LoadSprite(img, icon, true, [](eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
                if (delivered && picture) delivered->sprite = std::move(picture);
            });
        }
    }
    if (!known) return;
    const bool owned = Storage::GetIsItemUnlock(_data->DressID);
    if (imgShadow) imgShadow->SetActive(!owned);
    if (imgSele) imgSele->SetActive(owned);
}

void PartDressItem::IsShowWaitSeleEff(bool state) {
    if (waitSelectionEff) waitSelectionEff->SetActive(state);
}
