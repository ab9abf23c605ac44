/*
 * Declares a currency bar and the data that tells it which currency to show. The data is shared
 * with whoever supplied it, and each accepted notification writes the new balance back into it as
 * well as into the text.
 */
#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
struct ItemData;

class CurrencyBarData final : public ViewData {
public:
    ItemID curType = ItemID::Gold;
    std::int32_t curCount = 0;
};

/// One currency in the menu frame's top bar: its icon and balance, kept current by the balance's
/// notification.
class CurrencyBar final : public ViewBase {
public:
    static constexpr const char* kClassName = "CurrencyBar";
    const char* TypeName() const override { return kClassName; }

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;
    void RegisterEvent() override;

    void OnFresh(std::int32_t val);
    const std::shared_ptr<CurrencyBarData>& Data() const { return _data; }
    // Only swaps the data: icon and number stay as they were until the next Open or matching
    // notification. With null, notifications are ignored.
    void Data(std::shared_ptr<CurrencyBarData> data) { _data = std::move(data); }

    eng::Ref<eng::Button> btnBar;
    eng::Ref<eng::Image> imgIcon;
    eng::Ref<eng::Text> txtCount;

protected:
    void DeclareBindings() override;

private:
    std::shared_ptr<CurrencyBarData> _data;
    // Borrowed from the item table, not owned; looked up again on each Open with a supported
    // currency, and null when there is no table.
    const ItemData* _item_data = nullptr;
};
